#pragma once
// The timeline panel's view arithmetic for QML: zoom positions and scales,
// pixels turned into frames and lanes, scroll limits, auto-scroll speeds,
// the transition handle's drag and the wheel. Plain functions of their
// arguments; the rules are those of logic/timeline_geometry.hpp.
#include <QObject>

#include "globals/global_base.hpp"
#include "globals/records/record_gadget.hpp"
#include "records/wheel_records.hpp"

namespace tarvane::globals {

namespace records {

struct WheelStep : ui::WheelStep {
  Q_GADGET
  QML_VALUE_TYPE(wheelStep)
  TV_RECORD_GADGET(WheelStep)
};

}  // namespace records

class TimelineGeometry final : public QObject {
  Q_OBJECT
  // The zoom slider's lowest position, the widest zoom (its highest is 100).
  Q_PROPERTY(float min_zoom_position READ min_zoom_position CONSTANT)

 public:
  using QObject::QObject;

  [[nodiscard]] float min_zoom_position() const;

  Q_INVOKABLE float zoom_position(double scale) const;
  Q_INVOKABLE float zoom_scale(double position) const;
  Q_INVOKABLE float zoom_step_scale(double position, double step) const;
  Q_INVOKABLE float fit_scale(double viewport_width, int end_frame) const;
  Q_INVOKABLE int frames_for(double pixels, double scale) const;
  Q_INVOKABLE int frame_at(double content_x, double scale) const;
  Q_INVOKABLE int snap_threshold(bool snapping, double scale) const;
  Q_INVOKABLE int lane_at(double content_y) const;
  Q_INVOKABLE int move_target_lane(int lane, double dy, double grab_y) const;
  Q_INVOKABLE double content_height(int tracks) const;
  Q_INVOKABLE double content_width(int end_frame, int fps_num, int fps_den, double scale) const;
  Q_INVOKABLE double clamp_scroll(double offset, double minimum) const;
  Q_INVOKABLE double reveal_scroll(double start, double length, double offset, double viewport,
                                   double minimum) const;
  Q_INVOKABLE double auto_scroll_speed(double pointer, double viewport_start,
                                       double viewport_length) const;
  Q_INVOKABLE int transition_drag_length(int start_length, double dx, double scale) const;
  // `modifiers` are the event's Qt keyboard modifiers; Control or Meta zoom.
  Q_INVOKABLE records::WheelStep wheel(double pointer_x, double dx, double dy, int modifiers,
                                       float scale, double scroll_x, double scroll_y,
                                       double min_scroll_x, double min_scroll_y) const;
};


}  // namespace tarvane::globals
