#pragma once
// Selection rules of the timeline (the TimelineLogic global) and the frame
// where the timeline's content ends (TimeFormat::timeline_end_frame).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logic/timeline_index.hpp"
#include "records/edit_records.hpp"
#include "records/project_records.hpp"

namespace tarvane::shell {

// Each helper that takes a timeline has a twin that takes the timeline's
// index: the same answer without a pass over every clip.

[[nodiscard]] bool contains_id(std::span<const std::string> ids, std::string_view id);

// Whether some selected clip belongs to a link group of two or more clips
// (enables Unlink).
[[nodiscard]] bool selection_has_link(const ui::TimelineView& timeline,
                                      std::span<const std::string> selection);
[[nodiscard]] bool selection_has_link(const TimelineIndex& index,
                                      std::span<const std::string> selection);

// Whether the clip is a sound clip that is selected with a linked picture:
// it came with the picture, and the picture's look edits leave it alone.
[[nodiscard]] bool sound_selected_with_picture(const TimelineIndex& index,
                                               std::span<const std::string> selection,
                                               std::string_view clip_id);

// The clip and its linked partners, sorted by row then start, when linkage is
// on and the clip is linked; otherwise the id alone (even for an unknown id).
[[nodiscard]] std::vector<std::string> link_group(const ui::TimelineView& timeline,
                                                  std::string_view clip_id, bool linkage);
[[nodiscard]] std::vector<std::string> link_group(const TimelineIndex& index,
                                                  std::string_view clip_id, bool linkage);

// What is left of a selection after the project changed: ids of vanished
// clips and of clips on locked tracks are dropped; the preferred clip stays
// primary when it is still selected, otherwise the topmost, earliest
// selected clip becomes primary.
[[nodiscard]] ui::ClipSelection prune_selection(const ui::TimelineView& timeline,
                                                std::span<const std::string> selection,
                                                std::string_view preferred_clip_id);

// Marquee: clips of unlocked tracks whose row band (row r covers r..r+1) and
// frame range overlap the marquee, comparisons strict, with their link groups.
// The selections below take no clip of a locked track through its link: a
// picture's sound on a locked track stays unselected.
[[nodiscard]] ui::ClipSelection marquee_selection(const ui::TimelineView& timeline,
                                                  std::int32_t from_frame, std::int32_t to_frame,
                                                  float top_row, float bottom_row, bool linkage);
[[nodiscard]] ui::ClipSelection marquee_selection(const TimelineIndex& index,
                                                  std::int32_t from_frame, std::int32_t to_frame,
                                                  float top_row, float bottom_row, bool linkage);

// A plain click on a clip: the clip and, with `linkage`, its link group.
[[nodiscard]] ui::ClipSelection press_selection(const ui::TimelineView& timeline,
                                                std::string_view track_id, std::string_view clip_id,
                                                bool linkage);
[[nodiscard]] ui::ClipSelection press_selection(const TimelineIndex& index,
                                                std::string_view track_id, std::string_view clip_id,
                                                bool linkage);

// A click with the selection modifier: the clip's group leaves the selection
// when the clip was selected, else joins it at the end.
[[nodiscard]] ui::ClipSelection modifier_selection(const ui::TimelineView& timeline,
                                                   std::span<const std::string> selection,
                                                   std::string_view track_id,
                                                   std::string_view clip_id, bool linkage);
[[nodiscard]] ui::ClipSelection modifier_selection(const TimelineIndex& index,
                                                   std::span<const std::string> selection,
                                                   std::string_view track_id,
                                                   std::string_view clip_id, bool linkage);

// The largest clip end in frames of the timeline rate, 0 for an empty
// timeline, at most 2147483647. A clip whose rates differ from the timeline's
// is converted exactly and rounded up. Clips with a zero rate component (and
// every clip needing conversion while the timeline rate itself is zero, as in
// the record before the first projection) are left out rather than divided by.
[[nodiscard]] std::int32_t timeline_end_frame(const ui::TimelineView& timeline);
// The same for the clips of one row of a timeline of that rate, not yet
// limited to 2147483647.
[[nodiscard]] std::int64_t track_end_frame(const ui::TrackRow& track, std::int32_t fps_num,
                                           std::int32_t fps_den);

}  // namespace tarvane::shell
