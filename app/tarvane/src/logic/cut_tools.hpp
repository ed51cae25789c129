#pragma once
// What the timeline's edit-point tools (roll, slip, slide) ask of the
// timeline while the pointer presses: the clip across a cut, and where the
// dragged edit lands.

#include <string>
#include <string_view>

#include "logic/timeline_index.hpp"
#include "records/edit_records.hpp"

namespace tarvane::shell {

// The clip of the track `track_id` that starts exactly where `clip_id` ends
// (`after`) or ends exactly where it starts (not `after`): the other side of
// the cut at that edge. Empty when a gap or nothing lies there, or for an
// unknown clip.
[[nodiscard]] std::string touching_clip(const TimelineIndex& index, std::string_view track_id,
                                        std::string_view clip_id, bool after);

// Where a roll, slip or slide dragged by `delta` frames lands: the cut
// (roll, from `at`, the cut's frame at the press), the clip's start (slide,
// from `at`, its start, `length` long) or, for a slip, `at` moved by as
// many frames as the pictures move. The edit goes no further than every clip
// it changes allows, as a trim of that clip's edge would: each keeps a
// frame, shows no picture from before or after its file and, where a gap
// lies beside it, does not run into the clip beyond. With `linkage` the
// linked clips the edit takes along limit it the same way.
//
// With snapping on (a threshold of at least 1) the cut or the slid clip's two
// ends first meet the nearest point of the snap rule (snap_logic.hpp) within
// `threshold` frames, and the limits then hold that. The clips whose edges
// the edit moves are no points: the two sides of the cut, or the slid clip
// and the clips touching it, and with `linkage` the clips linked to those.
// `frame` is where the guide goes; a snap held back by a limit is no snap. A
// slip moves no edit point and is never snapped.
[[nodiscard]] ui::SnapResult snap_cut_edit(const TimelineIndex& index, std::string_view kind,
                                           std::string_view track_id, std::string_view clip_id,
                                           std::string_view other_id, std::int32_t at, std::int32_t length,
                                           std::int32_t delta, std::int32_t threshold, std::int32_t playhead,
                                           bool linkage);

}  // namespace tarvane::shell
