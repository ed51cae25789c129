// TimelineGeometry for QML: hands its arguments to the view arithmetic of logic/timeline_geometry.

#include "globals/timeline_geometry.hpp"

#include "logic/timeline_geometry.hpp"

namespace tarvane::globals {

namespace geo = tarvane::shell;

// The property reading this is declared CONSTANT, so QML bindings never re-read it; the value must
// not vary while the program runs.
float TimelineGeometry::min_zoom_position() const { return geo::kMinZoomPosition; }

float TimelineGeometry::zoom_position(double scale) const { return geo::zoom_position(scale); }

// Takes a double but returns a float, as zoom_position() does, so a scale converted to a position
// and back may differ in its last digits.
float TimelineGeometry::zoom_scale(double position) const { return geo::zoom_scale(position); }

float TimelineGeometry::zoom_step_scale(double position, double step) const {
  return geo::zoom_step_scale(position, step);
}

float TimelineGeometry::fit_scale(double viewport_width, int end_frame) const {
  return geo::fit_scale(viewport_width, end_frame);
}

int TimelineGeometry::frames_for(double pixels, double scale) const {
  return geo::frames_for(pixels, scale);
}

int TimelineGeometry::frame_at(double content_x, double scale) const {
  return geo::frame_at(content_x, scale);
}

// The snapping switch is passed along rather than tested here, so callers need no branch of their
// own.
int TimelineGeometry::snap_threshold(bool snapping, double scale) const {
  return geo::snap_threshold(snapping, scale);
}

int TimelineGeometry::lane_at(double content_y) const { return geo::lane_at(content_y); }

int TimelineGeometry::move_target_lane(int lane, double dy, double grab_y) const {
  return geo::move_target_lane(lane, dy, grab_y);
}

double TimelineGeometry::content_height(int tracks) const { return geo::content_height(tracks); }

double TimelineGeometry::content_width(int end_frame, int fps_num, int fps_den,
                                       double scale) const {
  return geo::content_width(end_frame, fps_num, fps_den, scale);
}

// All five arguments are doubles, so a swapped pair would compile without complaint; keep the
// order the same as in the header and the call.
double TimelineGeometry::reveal_scroll(double start, double length, double offset, double viewport,
                                       double minimum) const {
  return geo::reveal_scroll(start, length, offset, viewport, minimum);
}

double TimelineGeometry::clamp_scroll(double offset, double minimum) const {
  return geo::clamp_scroll(offset, minimum);
}

double TimelineGeometry::auto_scroll_speed(double pointer, double viewport_start,
                                           double viewport_length) const {
  return geo::auto_scroll_speed(pointer, viewport_start, viewport_length);
}

int TimelineGeometry::transition_drag_length(int start_length, double dx, double scale) const {
  return geo::transition_drag_length(start_length, dx, scale);
}

// Applies nothing itself: the current scale and offsets come in as arguments, and the caller has
// to store what the returned step says.
records::WheelStep TimelineGeometry::wheel(double pointer_x, double dx, double dy, int modifiers,
                                           float scale, double scroll_x, double scroll_y,
                                           double min_scroll_x, double min_scroll_y) const {
  geo::WheelInput in;
  in.pointer_x = pointer_x;
  in.dx = dx;
  in.dy = dy;
  // Either key is enough. On macOS Qt reports Command as Control and the Control key as Meta, so
  // both zoom there. With Control and Shift held, this flag and the shift flag are both true, and
  // wheel_step() settles which counts.
  in.zoom_modifier = (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
  in.shift = (modifiers & Qt::ShiftModifier) != 0;
  in.scale = scale;
  in.scroll_x = scroll_x;
  in.scroll_y = scroll_y;
  in.min_scroll_x = min_scroll_x;
  in.min_scroll_y = min_scroll_y;
  const auto step = geo::wheel_step(in);
  records::WheelStep out;
  // The step's kind becomes two flags that are never both true: Zoom gives true and false, ScrollX
  // false and true, and any other kind leaves both false.
  out.zoom = step.kind == geo::WheelStep::Kind::Zoom;
  out.horizontal = step.kind == geo::WheelStep::Kind::ScrollX;
  // Copied whatever the kind, so a reader should look at the two flags first to know how to use
  // these numbers.
  out.scale = step.scale;
  out.anchor = step.anchor;
  out.scroll = step.scroll;
  return out;
}

}  // namespace tarvane::globals
