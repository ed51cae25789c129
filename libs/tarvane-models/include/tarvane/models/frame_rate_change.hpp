#pragma once
// Moving a whole timeline to another frame rate.

#include <expected>

#include "tarvane/models/model_error.hpp"
#include "tarvane/models/rational.hpp"
#include "tarvane/models/timeline.hpp"

namespace tarvane::models {

// Every clip keeps its start and its end to the nearest frame of `rate`, so
// clips that abutted still abut and none overlaps. A clip that would be left
// without a frame keeps one, and what follows it on its track moves up by
// as much:
//
//   60 fps   |a 0-3|b 3-4|c 4-10|            (b is one frame long)
//   24 fps   |a 0-1|b 1-2|c 2-4|             (b rounds to 1-2, c to 2-4)
//
// A media clip of constant speed that plays its whole source range takes
// the whole ticks of `rate` its source fills (rounded down, so it never runs
// past its file, and taken from the source each time, so repeated changes do
// not drift); a clip that met the one before it still meets it. The parts
// of a split are taken as their whole: each cut lands on the tick nearest to
// where it lies in the whole, the source time the parts meet at moves to
// that tick's time (counted finer when the source's rate has no tick there),
// so each part plays as much of its file as it lasts and the parts play on
// from one another as the whole did; the last part ends where the whole
// would.
//
// The clips of a link group keep their places against the group's first
// clip moved (pictures first), so a sound stays in step with its picture
// whatever the rounding carried along either lane; the clip before it on its
// track gives way when they would overlap.
//
// Fades and transitions go with the clips, markers keep their time. Each
// keyframe goes to the frame nearest its time within its clip, so a round
// trip of rates gives it back to the frame; one on the clip's last frame
// stays on its last frame. Other source ranges are untouched. InvalidTimeRange
// for an invalid rate, TimeOverflow when a tick would leave the range of a
// tick count; either way nothing changes.
[[nodiscard]] std::expected<void, ModelError> change_frame_rate(Timeline& timeline, Rational rate);

}  // namespace tarvane::models
