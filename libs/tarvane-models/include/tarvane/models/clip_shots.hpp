#pragma once
// Where a media clip shows its source's shot changes, on the timeline.

#include <cstdint>
#include <span>
#include <vector>

#include "tarvane/models/clip.hpp"
#include "tarvane/models/media_analysis.hpp"

namespace tarvane::models {

// The timeline ticks, ascending, at which `clip` starts showing another
// shot: for each change (the first frame of a shot, counted at
// `frame_rate`, the footage's own rate the shots were found at) that the
// clip passes, the first tick whose picture is of the new shot, as
// Clip::source_time_at picks pictures (speed, ramp and reverse included, so
// a split there is exact to the frame). The source range may count at
// another rate: footage of one rate on a timeline of another does, once cut.
// Only ticks strictly inside the clip count: a change at its first or past
// its last picture is no split. Generated clips have none.
[[nodiscard]] std::vector<std::int64_t> shot_change_ticks(
    const Clip& clip, Rational frame_rate, std::span<const std::int64_t> change_frames);

// The source frames where each shot after the first starts: the changes.
[[nodiscard]] std::vector<std::int64_t> shot_changes(const std::vector<Shot>& shots);

}  // namespace tarvane::models
