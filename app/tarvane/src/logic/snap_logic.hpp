#pragma once
// Where a dragged, dropped or trimmed clip lands on the timeline: the helpers
// behind the SnapLogic global. All positions, lengths, deltas and thresholds
// are whole frames; sums that make a position saturate at the 32-bit limits.
// Tracks are addressed by their row in the timeline's track list.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logic/timeline_index.hpp"
#include "records/edit_records.hpp"
#include "records/project_records.hpp"

namespace tarvane::shell {

// Each helper that takes a timeline has a twin that takes the timeline's
// index instead: the same answer, found through the index (the timeline's
// own form builds one for the call).

// The snap rule. Candidates, in order: frame 0, the playhead, then every clip
// except the one named by (track_id, clip_id): its start, its end and its
// beats. Each candidate is tried against the range's start, then its end; the
// closest within `threshold` wins, ties going to the earlier try. A threshold
// below 1 turns snapping off. Empty ids make every clip a candidate.
[[nodiscard]] ui::SnapResult snap_frame(const ui::TimelineView& timeline, std::string_view track_id,
                                        std::string_view clip_id, std::int32_t start,
                                        std::int32_t length, std::int32_t threshold,
                                        std::int32_t playhead);
[[nodiscard]] ui::SnapResult snap_frame(const TimelineIndex& index, std::string_view track_id,
                                        std::string_view clip_id, std::int32_t start,
                                        std::int32_t length, std::int32_t threshold,
                                        std::int32_t playhead);

// Whether [start, start + length) overlaps no clip of `track` other than
// `ignore`. Touching ranges are free.
[[nodiscard]] bool range_is_free(const ui::TrackRow& track, std::int32_t start, std::int32_t length,
                                 std::optional<std::string_view> ignore);
// The same for the track at `row` of the index's timeline.
[[nodiscard]] bool range_is_free(const TimelineIndex& index, std::size_t row, std::int32_t start,
                                 std::int32_t length, std::optional<std::string_view> ignore);

struct MagnetSlot {
  std::int32_t insert_at = 0;
  std::int32_t start = 0;
  bool unchanged = false;
};

// Main-track magnet: where a clip proposed at `proposed` is inserted between
// the main track's clips. The clip goes before the first clip whose middle
// lies after the proposed start; `start` counts the track as it is once the
// moved clip has left its old place.
//
//   clips 0-100, [100-200 moved], 200-300
//   proposed  40 -> insert_at   0, start   0
//   proposed 180 -> insert_at 100, start 100, unchanged
//   proposed 260 -> insert_at 300, start 200
[[nodiscard]] MagnetSlot magnet_slot(const ui::TrackRow& main_track,
                                     std::optional<std::string_view> moving, std::int32_t proposed);
// The same for the track at `row` of the index's timeline.
[[nodiscard]] MagnetSlot magnet_slot(const TimelineIndex& index, std::size_t row,
                                     std::optional<std::string_view> moving, std::int32_t proposed);

// One clip dragged by `delta` frames toward the row `target_track`. A row
// that takes the clip keeps it: where it would overlap a clip there it stops
// against it (or goes to the nearer free place beyond), and with the magnet
// on the main lane it is inserted between the clips. A new track is made only
// for a row outside the tracks or one that cannot take the clip.
[[nodiscard]] ui::DragPlacement snap_position(const ui::TimelineView& timeline,
                                              std::string_view track_id, std::string_view clip_id,
                                              std::int32_t delta, std::int32_t target_track,
                                              std::int32_t playhead, std::int32_t threshold,
                                              bool magnet);
[[nodiscard]] ui::DragPlacement snap_position(const TimelineIndex& index, std::string_view track_id,
                                              std::string_view clip_id, std::int32_t delta,
                                              std::int32_t target_track, std::int32_t playhead,
                                              std::int32_t threshold, bool magnet);

// A new item that needs a track of `kind`, dragged in from the library.
// A drop is not tested for collisions.
[[nodiscard]] ui::DropPlacement snap_drop_position(const ui::TimelineView& timeline,
                                                   std::int32_t kind, std::int32_t length,
                                                   std::int32_t start, std::int32_t target_track,
                                                   std::int32_t playhead, std::int32_t threshold,
                                                   bool magnet);
[[nodiscard]] ui::DropPlacement snap_drop_position(const TimelineIndex& index, std::int32_t kind,
                                                   std::int32_t length, std::int32_t start,
                                                   std::int32_t target_track, std::int32_t playhead,
                                                   std::int32_t threshold, bool magnet);

// Outlines of the selected clips, sorted by row and then start.
[[nodiscard]] std::vector<ui::ClipGhost> clip_spans(const ui::TimelineView& timeline,
                                                    std::span<const std::string> selection);
[[nodiscard]] std::vector<ui::ClipGhost> clip_spans(const TimelineIndex& index,
                                                    std::span<const std::string> selection);

// Trimming room of one clip on its track.
struct ClipRoom {
  bool found = false;
  std::int32_t start = 0;
  std::int32_t duration = 0;
  std::int32_t head_room = 0;  // raised to at least 0
  std::int32_t tail_room = 0;  // raised to at least 0
  // Largest end among the track's other clips ending at or before the start (0 if none).
  std::int32_t left_limit = 0;
  // Smallest start among the track's other clips starting at or after the end.
  std::int32_t right_limit = kNoRightLimit;

  static constexpr std::int32_t kNoRightLimit = 1073741823;
};

[[nodiscard]] ClipRoom clip_room(const ui::TrackRow& track, std::string_view clip_id);
// The same for the track at `row` of the index's timeline.
[[nodiscard]] ClipRoom clip_room(const TimelineIndex& index, std::size_t row,
                                 std::string_view clip_id);

// The deltas, [least, most], by which one edge of a clip with `room` may be
// dragged: the clip keeps a frame and reaches no further out than its file's
// pictures or frame 0; unless `past_neighbours` (the magnet's main lane,
// whose later clips follow, or a cut whose other side gives way) the edge
// also stops at the clip beside it.
struct EdgeRange {
  std::int64_t least = 0;
  std::int64_t most = 0;
};
[[nodiscard]] EdgeRange edge_range(const ClipRoom& room, bool left_edge, bool past_neighbours);

// Trimming one edge of a clip by `delta` frames, with its linked clips when
// `linkage` is on. The edge never shrinks a clip below one frame, never grows
// it past its source material and, off the magnet track, never runs it into a
// neighbour; the same limits of every linked clip bound the move too.
[[nodiscard]] ui::TrimPlacement snap_edit(const ui::TimelineView& timeline,
                                          std::string_view track_id, std::string_view clip_id,
                                          bool left_edge, std::int32_t delta, std::int32_t playhead,
                                          std::int32_t threshold, bool linkage, bool magnet);
[[nodiscard]] ui::TrimPlacement snap_edit(const TimelineIndex& index, std::string_view track_id,
                                          std::string_view clip_id, bool left_edge,
                                          std::int32_t delta, std::int32_t playhead,
                                          std::int32_t threshold, bool linkage, bool magnet);

// Dragging the whole selection; (track_id, clip_id) is the clip under the
// pointer. A mixed-kind selection only moves horizontally; the earliest clip
// never goes below frame 0. Falls back to the move without its vertical part,
// then to no valid move, when a clip would land on an unusable row or on
// another clip. With `magnet`, a selection that holds a clip of the main
// lane lands its text beside its clips once the lane closes up, on another
// text row where it meets text there, so text meeting text does not stop it.
[[nodiscard]] ui::GroupPlacement snap_group_position(
    const ui::TimelineView& timeline, std::span<const std::string> selection,
    std::string_view track_id, std::string_view clip_id, std::int32_t delta,
    std::int32_t target_track, std::int32_t playhead, std::int32_t threshold, bool magnet = false);
[[nodiscard]] ui::GroupPlacement snap_group_position(
    const TimelineIndex& index, std::span<const std::string> selection, std::string_view track_id,
    std::string_view clip_id, std::int32_t delta, std::int32_t target_track, std::int32_t playhead,
    std::int32_t threshold, bool magnet = false);

// Whether a drag of the selection by (track_id, clip_id) moves as that clip
// alone would, its linked partners following it: the clip is on the main
// lane and the selection is the clip and its partners, none of them on the
// main lane too (the pair a click picks with Link on).
[[nodiscard]] bool moves_with_its_partners(const TimelineIndex& index, std::span<const std::string> selection,
                                           std::string_view track_id, std::string_view clip_id);

// Where the linked partners of the main lane's clip `clip_id` land when a
// drag along the lane inserts it at `start`, as the move puts them: each
// ghost is a partner at its present start, on the row it lands on (its own
// where that is free once the lane's later clips and their partners have
// moved, else the first free row of its kind from the top, else a new row
// below the others, models::landing_track). None for a clip that is not
// linked or not on the main lane.
[[nodiscard]] std::vector<ui::ClipGhost> partner_landings(const TimelineIndex& index, std::string_view clip_id,
                                                          std::int64_t start);

}  // namespace tarvane::shell
