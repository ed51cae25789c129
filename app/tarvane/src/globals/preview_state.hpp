#pragma once
// The preview frame, the live transform override and the player's zoom and
// pan. The application writes only `frame`.
#include <QImage>
#include "globals/global_base.hpp"
#include "globals/records/viewer_records.hpp"

namespace tarvane::globals {

class PreviewState final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  // Written for every posted frame. Each frame is a new picture, so the
  // setter does not compare pixels with the previous one as other
  // properties compare their values.
  Q_PROPERTY(QImage frame READ frame NOTIFY frameChanged)
  // The live transform shown while override_active.
  TV_PROPERTY(tarvane::globals::records::TransformEdit, override_transform, {})
  TV_PROPERTY(bool, override_active, false)
  TV_PROPERTY(QString, override_clip, {})
  TV_PROPERTY(bool, override_commit_pending, false)
  TV_PROPERTY(float, viewer_pan_x, 0.0f)
  TV_PROPERTY(float, viewer_pan_y, 0.0f)
  TV_PROPERTY(float, viewer_zoom, 1.0f)
  // The media item last opened as a source (empty before one is), whether
  // the player shows it alone (else the timeline); its name, length
  // (timeline frames), the source's own playhead and its in and out marks
  // (-1 while unset; out is exclusive), kept while the timeline is shown.
  TV_PROPERTY(QString, source_media, {})
  TV_PROPERTY(bool, source_shown, false)
  TV_PROPERTY(QString, source_name, {})
  TV_PROPERTY(int, source_duration, 0)
  TV_PROPERTY(int, source_tick, 0)
  TV_PROPERTY(int, source_in, -1)
  TV_PROPERTY(int, source_out, -1)
  // The library tile last pressed: what the Insert and Overwrite keys place
  // while no source is shown.
  TV_PROPERTY(QString, tile_media, {})
  TV_PROPERTY(int, tile_duration, 0)

 public:
  using GlobalBase::GlobalBase;

  QImage frame() const { return m_frame; }
  void set_frame(const QImage& value) {
    m_frame = value;
    emit frameChanged();
  }

 signals:
  void frameChanged();

 private:
  QImage m_frame;
};

TV_QML_SINGLETON(PreviewState)

}  // namespace tarvane::globals
