#pragma once
// What a duck writes into a clip's volume, kept apart from what the user set,
// so that the next duck replaces it instead of lowering the music again.
//
// A duck's keys carry the level of the clip's own volume where they lie
// (`own`); keys only the duck put there are marked `ducking`, and user keys
// it lowered keep their own level beside the lowered one:
//
//   own volume   0.8 ------------------------ 0.8
//   ducked       0.8 --- 0.8 \___ 0.27 ___/ 0.8 --- 0.8
//                           (ducking keys, own 0.8)
//
// Volume keys from files written before ducks were marked carry neither and
// count as the user's.

#include <cstdint>
#include <span>
#include <vector>

#include "tarvane/models/param.hpp"

namespace tarvane::models {

// One point of a duck's gain curve: a clip-local tick and the factor there
// (1 leaves the level as it is).
struct DuckGain {
  std::int64_t tick = 0;
  float gain = 1.0f;
  friend bool operator==(const DuckGain&, const DuckGain&) = default;
};

// The volume without any duck: the keys only a duck added are dropped and
// lowered user keys get back their own level. When nothing but a duck's keys
// is left the result is the constant they were lowered from.
[[nodiscard]] Param without_ducking(const Param& volume);

// `own` (a volume without ducking) lowered along `gains` (ticks strictly
// ascending): a key at each gain point with the own level there times the
// gain, and each of the user's keys lowered by the gain between the points
// around it (a user key wins over a gain point on its tick). Values are kept
// within 0..=10. No gains leave `own` as it is.
[[nodiscard]] Param with_ducking(const Param& own, std::span<const DuckGain> gains);

// Whether a duck lowered any of the volume's keys.
[[nodiscard]] bool is_ducked(const Param& volume);

// The duck's gain curve as the volume holds it: a point at each key a duck
// lowered (its level over its own one; 1 where the own level is 0), in tick
// order. Empty for a volume no duck lowered.
[[nodiscard]] std::vector<DuckGain> duck_gains(const Param& volume);

// A level the user set on a ducked volume is the clip's own level: the duck
// keeps dipping from it. `own` is the new volume without ducking; the duck
// of `ducked` is laid over it again (as with_ducking does). A volume no duck
// lowered becomes `own` itself.
[[nodiscard]] Param reducked(const Param& ducked, const Param& own);

}  // namespace tarvane::models
