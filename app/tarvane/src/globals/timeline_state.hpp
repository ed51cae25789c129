#pragma once
// Playhead, transport, marks, selection and timeline view options. The user
// interface writes these; the application clears `playing` after
// PlaybackState::finish_playback.
#include <QStringList>
#include "globals/global_base.hpp"

namespace tarvane::globals {

// The timeline's scale, in pixels per frame, where a project opens.
inline constexpr float kDefaultTimelineZoom = 3.0f;

class TimelineState final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  TV_PROPERTY(bool, linkage, true)
  TV_PROPERTY(bool, looping, false)
  TV_PROPERTY(bool, magnet, true)
  TV_PROPERTY(int, rate_den, 1)
  TV_PROPERTY(int, shuttle_rate, 1)
  TV_PROPERTY(int, playhead, 0)
  TV_PROPERTY(bool, playing, false)
  TV_PROPERTY(int, in_point, -1)
  TV_PROPERTY(int, out_point, -1)
  TV_PROPERTY(QString, selected_clip, {})
  TV_PROPERTY(QStringList, selected_clips, {})
  TV_PROPERTY(QString, selected_track, {})
  TV_PROPERTY(bool, snapping, true)
  TV_PROPERTY(float, zoom, kDefaultTimelineZoom)

  TV_CALLBACK(void, add_marker, (const QString& name, int frame, const QString& color),
              (name, frame, color))
  TV_CALLBACK(void, remove_marker, (const QString& marker_id), (marker_id))
  TV_CALLBACK(void, rename_marker, (const QString& marker_id, const QString& name), (marker_id, name))

 public:
  using GlobalBase::GlobalBase;
};

TV_QML_SINGLETON(TimelineState)

}  // namespace tarvane::globals
