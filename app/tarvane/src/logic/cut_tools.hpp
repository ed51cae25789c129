#pragma once
// What the timeline's edit-point tools (roll, slip, slide) ask of the
// timeline while the pointer presses: the clip across a cut.

#include <string>
#include <string_view>

#include "logic/timeline_index.hpp"

namespace tarvane::shell {

// The clip of the track `track_id` that starts exactly where `clip_id` ends
// (`after`) or ends exactly where it starts (not `after`): the other side of
// the cut at that edge. Empty when a gap or nothing lies there, or for an
// unknown clip.
[[nodiscard]] std::string touching_clip(const TimelineIndex& index, std::string_view track_id,
                                        std::string_view clip_id, bool after);

}  // namespace tarvane::shell
