#pragma once
// The export dialog's state and commands.
#include "globals/global_base.hpp"

namespace tarvane::globals {

class ExportState final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  TV_PROPERTY(bool, export_done, false)
  TV_PROPERTY(bool, export_failed, false)
  TV_PROPERTY(int, frames_done, 0)
  TV_PROPERTY(int, frames_total, 0)
  TV_STATE(QString, destination, {})
  TV_PROPERTY(float, progress, 0.0f)
  TV_PROPERTY(bool, exporting, false)
  TV_PROPERTY(QString, status_text, {})
  // The dialog's "Also save the captions (.srt)": the caption clips beside the video.
  TV_PROPERTY(bool, write_captions, false)

  TV_CALLBACK(void, choose_destination, (), ())
  TV_CALLBACK(void, cancel_export, (), ())
  TV_CALLBACK(void, reveal_export, (), ())
  TV_CALLBACK(void, start_export,
              (const QString& destination, int height, int frame_rate, int quality),
              (destination, height, frame_rate, quality))

 public:
  using GlobalBase::GlobalBase;

  // The dialog's reset: flags false, counters and progress 0, no status text.
  Q_INVOKABLE void reset() {
    set_export_done(false);
    set_export_failed(false);
    set_exporting(false);
    set_frames_done(0);
    set_frames_total(0);
    set_progress(0.0f);
    set_status_text({});
  }
};

TV_QML_SINGLETON(ExportState)

}  // namespace tarvane::globals
