#pragma once
// Filmstrip and waveform tile requests of the timeline clip parts.
#include <QVariantList>
#include "globals/global_base.hpp"

namespace tarvane::globals {

class StripState final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  TV_STATE(int, strip_revision, 0)

  // Both return a list of StripTile records {image, width, x}. `reversed`:
  // the clip plays its source backwards, from its right edge to its left.
  // `ramp_times`: the clip's ramp_source_times, by which a ramped clip's
  // filmstrip shows at each place the picture shown there, and its waveform
  // lies under the ticks that play it.
  // `revision` is strip_revision, passed so the binding runs again on every
  // delivery; the handler does not read it.
  TV_CALLBACK(QVariantList, request_filmstrip,
              (const QString& media_id, float source_in_s, int length, int fps_num, int fps_den,
               float speed, float px_per_frame, int first_block, int last_block, bool reversed,
               const QVariantList& ramp_times, int revision),
              (media_id, source_in_s, length, fps_num, fps_den, speed, px_per_frame, first_block,
               last_block, reversed, ramp_times, revision))
  TV_CALLBACK(QVariantList, request_waveform,
              (const QString& media_id, float source_in_s, int length, int fps_num, int fps_den,
               float speed, float px_per_frame, int first_block, int last_block, bool reversed,
               const QVariantList& ramp_times, int revision),
              (media_id, source_in_s, length, fps_num, fps_den, speed, px_per_frame, first_block,
               last_block, reversed, ramp_times, revision))

 public:
  using GlobalBase::GlobalBase;
};


}  // namespace tarvane::globals
