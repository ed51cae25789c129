#pragma once
// Moving everything from a time on, on every track at once: the edit behind
// selecting every clip from a point forward and dragging the lot. The clips
// linked to a moving clip move with it, so a picture and its sound stay in
// step even where one of them starts before the point (a J- or L-cut).
//
//   from 60, +30   A |--a--|  |--b--|        A |--a--|     |--b--|
//                  B |-c-|  |---d---|   ->   B |-c-|     |---d---|

#include <expected>
#include <optional>
#include <vector>

#include "tarvane/models/project.hpp"

namespace tarvane::models {

// Every clip that starts at or after `from` on any track, with each clip
// linked to one of them; in track order, then by start.
[[nodiscard]] std::vector<ClipId> clips_from(const Project& project, RationalTime from);

// What stops `moving` from moving by `delta` ticks: a clip that would start
// before 0 (no `in_the_way`), or one that would overlap a clip of its track
// that stays (`in_the_way`). None when the move fits.
struct ShiftConflict {
  ClipId moving;
  std::optional<ClipId> in_the_way;
};
[[nodiscard]] std::optional<ShiftConflict> shift_conflict(const Project& project, const std::vector<ClipId>& moving,
                                                          std::int64_t delta);

// Moves clips_from(from) by `delta`, all of them or none. InvalidTimeRange for
// a zero delta, nothing to move or a clip before 0; Overlap where a moved clip
// would cover one that stays; RateMismatch for times not at the timeline rate.
[[nodiscard]] std::expected<void, ModelError> shift_clips_from(Project& project, RationalTime from,
                                                               RationalTime delta);

}  // namespace tarvane::models
