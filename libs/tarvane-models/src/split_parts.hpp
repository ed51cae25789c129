#pragma once
// What each part of a split clip takes of the whole, so that both show and
// play at every moment what the whole did there.

#include <cstdint>

#include "tarvane/models/clip.hpp"

namespace tarvane::models::detail {

// `left` and `right` come in as copies of `whole` with their timeline
// ranges (and sources) set; the cut lies `cut` ticks into the whole
// (0 < cut < its duration). Keys of the transform, volume and effects go to
// the part that shows their frame, with a key on each side of the cut where
// a value is animated; the speed ramp is cut the same way in its own units;
// a fade the cut runs through goes on in both parts at the level it had.
void share_keys_and_fades(const Clip& whole, std::int64_t cut, Clip& left, Clip& right);

// The source ticks a ramped clip has shown `at` ticks into it, of
// `source_length`: the source reached there under the ramp, rounded down, so
// that a part starting there shows at its first tick the picture the whole
// showed (0 at the clip's start, `source_length` at its end).
[[nodiscard]] std::int64_t ramp_source_at(const Clip& whole, std::int64_t at, std::int64_t source_length);

// The ramp a part of `whole` from `from` to `to` ticks into it takes: the
// stretch of the whole's curve there, its keys where the whole had them,
// counted in `span` parts of the part.
struct RampPart {
  Param curve;
  std::int64_t span = kThousandths;
};
[[nodiscard]] RampPart ramp_between(const Clip& whole, std::int64_t from, std::int64_t to);

// The ramp of `clip` with `head` ticks put before it and `tail` ticks after
// it (both >= 0), played at the speed of its first and last key: its keys
// stay on the ticks they were on.
[[nodiscard]] RampPart ramp_extended(const Clip& clip, std::int64_t head, std::int64_t tail);

}  // namespace tarvane::models::detail
