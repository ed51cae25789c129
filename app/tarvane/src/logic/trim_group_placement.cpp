// Trimming an edge and dragging a selection: the two SnapLogic helpers that
// build on the snap rule and the clip span list.

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "logic/clip_span.hpp"
#include "logic/saturating.hpp"
#include "logic/snap_logic.hpp"
#include "tarvane/models/free_place.hpp"

namespace tarvane::shell {
namespace {

// A linked partner of the trimmed clip, gathered before any limit is worked out. Its room is used
// twice in snap_edit: first to narrow the shared trim range, then to build the partner's ghost
// from its untrimmed start and duration.
struct LinkedEntry {
  std::int32_t row = 0;
  models::Rgba color;
  ClipRoom room;
};

}  // namespace

// Scans the whole track, so the clips may be in any order. A neighbour sets a limit only when it
// lies wholly on one side: for a clip over 100 to 150, one ending at 80 raises left_limit to 80
// and one starting at 170 lowers right_limit to 170, while one that overlaps the clip sets
// neither. Negative head or tail room counts as 0.
ClipRoom clip_room(const ui::TrackRow& track, std::string_view clip_id) {
  const auto it =
      std::ranges::find_if(track.clips, [&](const ui::ClipInfo& c) { return c.id == clip_id; });
  if (it == track.clips.end()) return ClipRoom{};
  ClipRoom room{.found = true,
                .start = it->start,
                .duration = it->duration,
                .head_room = std::max(0, it->head_room),
                .tail_room = std::max(0, it->tail_room)};
  const std::int32_t end = sat_add(room.start, room.duration);
  for (const auto& other : track.clips) {
    if (other.id == clip_id) continue;
    const std::int32_t other_end = sat_add(other.start, other.duration);
    if (other_end <= room.start) room.left_limit = std::max(room.left_limit, other_end);
    if (other.start >= end) room.right_limit = std::min(room.right_limit, other.start);
  }
  return room;
}

// Gives the room from the index, looking at the two adjacent clips when the row is in order and
// falling back to the full scan when it is not. The row must be a valid track index, because it is
// used to subscript the tracks unchecked.
ClipRoom clip_room(const TimelineIndex& index, std::size_t row, std::string_view clip_id) {
  const ui::TrackRow& track = index.timeline().tracks[row];
  const std::uint32_t first = index.row_begin(row);
  const std::uint32_t last = index.row_begin(row + 1);
  std::optional<std::uint32_t> at;
  for (const std::uint32_t span : index.spans_of(clip_id)) {
    // An id may have spans on several tracks, so only those inside this row's half-open range
    // count. Subtracting the row's first span turns a span number into a position in track.clips,
    // which relies on the index numbering a row's spans in clip order.
    if (span < first || span >= last) continue;
    // Another clip of the same id on the track is a neighbour like any other.
    if (at) return clip_room(track, clip_id);
    at = span - first;
  }
  if (!at) return ClipRoom{};
  if (!index.in_order(row)) return clip_room(track, clip_id);
  const ui::ClipInfo& clip = track.clips[*at];
  ClipRoom room{.found = true,
                .start = clip.start,
                .duration = clip.duration,
                .head_room = std::max(0, clip.head_room),
                .tail_room = std::max(0, clip.tail_room)};
  // In order, the neighbours are the clips just before and after.
  if (*at > 0) {
    const ui::ClipInfo& before = track.clips[*at - 1];
    const std::int32_t before_end = sat_add(before.start, before.duration);
    // The same side test as in the scan: a neighbour that overlaps the clip sets no limit.
    if (before_end <= room.start) room.left_limit = std::max(room.left_limit, before_end);
  }
  if (*at + 1 < track.clips.size()) {
    const ui::ClipInfo& after = track.clips[*at + 1];
    if (after.start >= sat_add(room.start, room.duration))
      room.right_limit = std::min(room.right_limit, after.start);
  }
  return room;
}

// Returns how far the edge may move, as offsets from where it is now, with negative meaning
// earlier. For start 100, duration 50, head room 30 and left limit 80, the left edge gets -20 to
// 49, or -30 to 49 when neighbours are ignored. The far end of d - 1 leaves at least one frame of
// the clip. The sums are 64-bit so that start plus duration cannot overflow.
EdgeRange edge_range(const ClipRoom& room, bool left_edge, bool past_neighbours) {
  const std::int64_t s = room.start;
  const std::int64_t d = room.duration;
  const std::int64_t e = s + d;
  if (left_edge) {
    const std::int64_t earliest =
        past_neighbours
            ? std::max<std::int64_t>(0, s - room.head_room)
            : std::max({std::int64_t{room.left_limit}, s - room.head_room, std::int64_t{0}});
    return EdgeRange{.least = earliest - s, .most = d - 1};
  }
  // With the end at 150, tail room 40 and right limit 170, the end may move 20 frames later;
  // ignoring neighbours it may move the full 40.
  const std::int64_t most = past_neighbours
                                ? std::int64_t{room.tail_room}
                                : std::min(e + room.tail_room, std::int64_t{room.right_limit}) - e;
  return EdgeRange{.least = -(d - 1), .most = most};
}

// Builds an index for this one call. A caller that already holds one for the same timeline can use
// the other overload and skip that work.
ui::TrimPlacement snap_edit(const ui::TimelineView& timeline, std::string_view track_id,
                            std::string_view clip_id, bool left_edge, std::int32_t delta,
                            std::int32_t playhead, std::int32_t threshold, bool linkage,
                            bool magnet) {
  return snap_edit(TimelineIndex(timeline), track_id, clip_id, left_edge, delta, playhead,
                   threshold, linkage, magnet);
}

// Works out a trim in three steps: find the range that the clip and all its linked partners allow,
// snap the proposed edge, then clamp the snapped edge into that range. Nothing is changed in the
// timeline; the result only describes the trim. An unknown track or clip gives a default
// placement, whose valid flag is false.
ui::TrimPlacement snap_edit(const TimelineIndex& index, std::string_view track_id,
                            std::string_view clip_id, bool left_edge, std::int32_t delta,
                            std::int32_t playhead, std::int32_t threshold, bool linkage,
                            bool magnet) {
  const auto own_row = index.row_of(track_id);
  if (!own_row) return ui::TrimPlacement{};
  const ClipRoom room = clip_room(index, static_cast<std::size_t>(*own_row), clip_id);
  if (!room.found) return ui::TrimPlacement{};

  const std::int32_t s = room.start;
  const std::int32_t d = room.duration;
  const std::int32_t e = sat_add(s, d);
  const std::int32_t edge = left_edge ? s : e;
  const auto main_row = index.main_row();
  // On the main row with the magnet on, neighbours do not limit the trim; only head or tail room
  // and frame 0 do. The same test is made for each partner below, by its own row.
  const bool magnet_main = magnet && main_row && *own_row == *main_row;

  // Linked partners, wherever they are.
  std::vector<LinkedEntry> linked;
  if (linkage) {
    const ClipSpan* self = index.first(clip_id);
    if (self != nullptr && !self->link.empty()) {
      for (const std::uint32_t i : index.linked(self->link)) {
        const ClipSpan& span = index.span(i);
        if (span.clip_id == clip_id) continue;
        linked.push_back(LinkedEntry{
            .row = span.track_index,
            .color = span.color,
            .room = clip_room(index, static_cast<std::size_t>(span.track_index), span.clip_id)});
      }
    }
  }

  // The ranges are intersected so that one offset suits every clip. If the clip allows -20 to 49
  // and a partner -5 to 30, the shared range is -5 to 30.
  EdgeRange range = edge_range(room, left_edge, magnet_main);
  for (const auto& entry : linked) {
    const bool entry_main = magnet && main_row && entry.row == *main_row;
    const EdgeRange r = edge_range(entry.room, left_edge, entry_main);
    range.least = std::max(range.least, r.least);
    range.most = std::min(range.most, r.most);
  }
  // This has to come before the clamp below, since std::clamp is undefined when its lower bound
  // exceeds its upper one.
  if (range.least > range.most) {
    // Only a clip shorter than one frame or starting before frame 0 gets here:
    // no trim is possible, so nothing is offered for committing.
    return ui::TrimPlacement{.ghosts = {},
                             .duration = d,
                             .start = s,
                             .snap_frame = 0,
                             .snapped = false,
                             .unchanged = true,
                             .valid = false};
  }

  const std::int32_t proposed = sat_add(edge, delta);
  // The edge is snapped as a range of length 0, so the resulting start is the edge's own new
  // frame.
  const ui::SnapResult snap =
      snap_frame(index, track_id, clip_id, proposed, 0, threshold, playhead);
  // Clamping comes after snapping, so a snap can never carry the edge beyond what the clips allow.
  const std::int64_t applied = std::clamp(std::int64_t{snap.start} - edge, range.least, range.most);
  const std::int32_t new_edge = saturate_i32(edge + applied);
  const auto applied32 = saturate_i32(applied);

  ui::TrimPlacement placement;
  if (left_edge) {
    placement.start = new_edge;
    placement.duration = sat_sub(e, new_edge);
  } else {
    placement.start = s;
    placement.duration = sat_sub(new_edge, s);
  }
  // The snap is reported only if the clamp left it alone. With the edge at 150, a snap to 170 and
  // a limit of 15 frames, the edge stops at 165, so no guide frame is given.
  placement.snapped = snap.snapped && new_edge == snap.start;
  placement.snap_frame = placement.snapped ? snap.frame : 0;
  placement.unchanged = placement.start == s && placement.duration == d;
  placement.valid = true;
  placement.ghosts.reserve(linked.size());
  for (const auto& entry : linked) {
    if (left_edge) {
      // Trimming the left edge keeps the partner's end in place: an offset of 10 adds 10 to its
      // start and takes 10 off its duration. For the right edge only the duration changes.
      placement.ghosts.push_back(ui::ClipGhost{.color = entry.color,
                                               .duration = sat_sub(entry.room.duration, applied32),
                                               .track_index = entry.row,
                                               .start = sat_add(entry.room.start, applied32)});
    } else {
      placement.ghosts.push_back(ui::ClipGhost{.color = entry.color,
                                               .duration = sat_add(entry.room.duration, applied32),
                                               .track_index = entry.row,
                                               .start = entry.room.start});
    }
  }
  return placement;
}

ui::GroupPlacement snap_group_position(const ui::TimelineView& timeline,
                                       std::span<const std::string> selection,
                                       std::string_view track_id, std::string_view clip_id,
                                       std::int32_t delta, std::int32_t target_track,
                                       std::int32_t playhead, std::int32_t threshold, bool magnet) {
  return snap_group_position(TimelineIndex(timeline), selection, track_id, clip_id, delta,
                             target_track, playhead, threshold, magnet);
}

// Moves the whole selection by one frame offset and one row offset, both taken from the dragged
// clip. A few candidate moves are tried in order of preference, and the first that suits every
// selected clip wins. If the dragged clip is not in the selection, or no candidate fits, a default
// placement with valid false comes back.
ui::GroupPlacement snap_group_position(const TimelineIndex& index,
                                       std::span<const std::string> selection,
                                       std::string_view track_id, std::string_view clip_id,
                                       std::int32_t delta, std::int32_t target_track,
                                       std::int32_t playhead, std::int32_t threshold, bool magnet) {
  const ui::TimelineView& timeline = index.timeline();
  const IdSet selection_set = id_set(selection);
  // The selected clips, in span order.
  std::vector<std::uint32_t> chosen;
  for (const std::string_view id : selection_set) {
    const auto spans = index.spans_of(id);
    chosen.insert(chosen.end(), spans.begin(), spans.end());
  }
  // The order matters: in_selection below runs a binary search on these span numbers.
  std::ranges::sort(chosen);
  std::vector<ClipSpan> selected;
  selected.reserve(chosen.size());
  for (const std::uint32_t i : chosen) selected.push_back(index.span(i));
  const auto anchor = std::ranges::find_if(
      selected, [&](const ClipSpan& s) { return s.track_id == track_id && s.clip_id == clip_id; });
  if (anchor == selected.end()) return ui::GroupPlacement{};

  const bool same_kind = std::ranges::all_of(
      selected, [&](const ClipSpan& s) { return s.kind == selected.front().kind; });
  // A selection of mixed track kinds keeps its rows, so the drag then moves it in time only.
  const std::int32_t dy = same_kind ? sat_sub(target_track, anchor->track_index) : 0;
  std::int32_t min_start = kI32Max;
  for (const auto& s : selected) min_start = std::min(min_start, s.start);
  // The earliest selected clip may not go before frame 0. If it starts at 30, a delta of -50
  // becomes -30. Negating in 64 bits avoids overflow at the lowest 32-bit value.
  const std::int64_t floor_delta = -std::int64_t{min_start};
  const std::int32_t dx = saturate_i32(std::max<std::int64_t>(delta, floor_delta));

  // Snapping of the anchor's moved range against the clips that stay put.
  std::optional<std::int32_t> snapped_dx;
  std::int32_t snap_candidate = 0;
  if (threshold >= 1) {
    const std::int64_t moved_start = std::int64_t{anchor->start} + dx;
    const std::int64_t moved_end = std::int64_t{anchor->end()} + dx;
    const auto in_selection = [&](std::uint32_t span) {
      return std::ranges::binary_search(chosen, span);
    };
    if (const auto snap =
            index.snap_edges(in_selection, moved_start, moved_end, threshold, playhead)) {
      snap_candidate = snap->candidate;
      const std::int64_t dxs = std::int64_t{dx} + snap->shift;
      // A snap that would push the earliest clip below frame 0 is dropped: with a floor of -30, an
      // offset of -30 and a shift of -4 give -34, and only the unsnapped move remains.
      if (dxs >= floor_delta) snapped_dx = saturate_i32(dxs);
    }
  }

  struct Move {
    std::int32_t mx;
    std::int32_t my;
    bool snapped;
  };
  // Preference runs from first to last: the wanted row with the snap, the wanted row without it,
  // then the same two on the original rows. A row change is therefore given up only after both of
  // its variants fail.
  std::vector<Move> tries;
  if (snapped_dx) tries.push_back({*snapped_dx, dy, true});
  tries.push_back({dx, dy, false});
  if (dy != 0) {
    if (snapped_dx) tries.push_back({*snapped_dx, 0, true});
    tries.push_back({dx, 0, false});
  }

  const auto main = index.main_row();
  const bool text_lands_beside =
      magnet && main &&
      std::ranges::any_of(selected, [&](const ClipSpan& s) { return s.track_index == *main; });
  // Accepts a move only if every selected clip lands on an existing, unlocked row of its own kind
  // and overlaps no clip outside the selection. Selected clips are ignored as obstacles because
  // they move too.
  const auto accepted = [&](const Move& m) {
    for (const auto& span : selected) {
      const std::int64_t row_index = std::int64_t{span.track_index} + m.my;
      const ui::TrackRow* row = track_at(timeline, row_index);
      if (!row || row->kind != span.kind || row->locked) return false;
      // Text clips skip only the overlap test here; the row checks above still apply to them.
      if (text_lands_beside && span.kind == ui::kTrackKindText) continue;
      const std::int64_t start = std::int64_t{span.start} + m.mx;
      const std::int64_t end = start + span.duration;
      bool free = true;
      index.for_each_near(static_cast<std::size_t>(row_index), start, end, [&](std::uint32_t i) {
        const ClipSpan& clip = index.span(i);
        if (!free || selection_set.contains(clip.clip_id)) return;
        // Ranges are half-open, so touching is allowed: a clip ending at 120 does not block one
        // that starts at 120.
        if (clip.start < end && start < std::int64_t{clip.start} + clip.duration) free = false;
      });
      if (!free) return false;
    }
    return true;
  };

  const auto winner = std::ranges::find_if(tries, accepted);
  if (winner == tries.end()) return ui::GroupPlacement{};

  ui::GroupPlacement placement{.ghosts = {},
                               .moves = {},
                               .delta = winner->mx,
                               .track_delta = winner->my,
                               .snap_frame = winner->snapped ? snap_candidate : 0,
                               .snapped = winner->snapped,
                               .unchanged = winner->mx == 0 && winner->my == 0,
                               .kept_lanes = !same_kind && target_track != anchor->track_index,
                               .valid = true};
  // Sorting has to wait until the placement above is filled in, because anchor is an iterator into
  // this vector and would afterwards point at whichever clip landed in its slot.
  sort_by_row_then_start(selected);
  placement.ghosts.reserve(selected.size());
  placement.moves.reserve(selected.size());
  for (const auto& span : selected) {
    const std::int64_t row = std::int64_t{span.track_index} + winner->my;
    const ui::TrackRow* target = track_at(timeline, row);
    const std::int32_t start = sat_add(span.start, winner->mx);
    placement.ghosts.push_back(ui::ClipGhost{.color = target ? target->color : span.color,
                                             .duration = span.duration,
                                             .track_index = saturate_i32(row),
                                             .start = start});
    placement.moves.push_back(ui::ClipMove{
        .clip_id = span.clip_id, .track_id = target ? target->id : std::string{}, .start = start});
  }
  return placement;
}

// True only when the selection is exactly the link group of a clip on the main row, and no other
// member of the group sits on that row. Every member must be selected, so equal counts mean equal
// sets: with A, B and C linked, selecting A, B and C passes, while adding D or leaving out C
// fails. A group of one id does not count.
bool moves_with_its_partners(const TimelineIndex& index, std::span<const std::string> selection,
                             std::string_view track_id, std::string_view clip_id) {
  const ClipSpan* self = index.first(clip_id);
  const auto main = index.main_row();
  if (!self || !main || self->link.empty() || self->track_index != *main || self->track_id != track_id) {
    return false;
  }
  const IdSet selected = id_set(selection);
  IdSet members;
  for (const std::uint32_t i : index.linked(self->link)) {
    const ClipSpan& m = index.span(i);
    if (!selected.contains(m.clip_id) || (m.clip_id != clip_id && m.track_index == *main)) return false;
    members.insert(m.clip_id);
  }
  return members.size() > 1 && members.size() == selected.size();
}

// Picks a row for each linked partner of a main-row clip that is to move to `start`. It first
// models where the other clips will be once the main row has closed up and reopened, then lands
// the partners one by one. An unlinked clip, or one not on the main row, gives an empty list.
std::vector<ui::ClipGhost> partner_landings(const TimelineIndex& index, std::string_view clip_id,
                                            std::int64_t start) {
  const ClipSpan* self = index.first(clip_id);
  const auto main = index.main_row();
  if (!self || !main || self->link.empty() || self->track_index != *main) return {};
  const ui::TimelineView& timeline = index.timeline();
  const std::size_t rows = timeline.tracks.size();
  const std::int64_t old_start = self->start;
  const std::int64_t length = self->duration;
  // The lane closes the clip's place and opens one at `start`: each later
  // clip moves, and its partners with it.
  const auto lane_start = [&](std::int64_t s) {
    if (s >= old_start) s -= length;
    if (s >= start) s += length;
    return s;
  };
  std::unordered_map<std::string_view, std::int64_t> group_shift;
  for (std::uint32_t i = index.row_begin(static_cast<std::size_t>(*main));
       i < index.row_begin(static_cast<std::size_t>(*main) + 1); ++i) {
    const ClipSpan& c = index.span(i);
    // emplace keeps the first entry, so a group with several clips on the main row follows the
    // earliest of them in span order. Unlinked clips are left out, so an empty link finds no shift
    // below.
    if (c.clip_id != clip_id && !c.link.empty()) group_shift.emplace(c.link, lane_start(c.start) - c.start);
  }
  // Every other track's clips where they are once the lane has moved; the
  // clip's own partners are taken off to land.
  std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> taken(rows);
  for (std::size_t row = 0; row < rows; ++row) {
    if (row == static_cast<std::size_t>(*main)) continue;
    for (std::uint32_t i = index.row_begin(row); i < index.row_begin(row + 1); ++i) {
      const ClipSpan& c = index.span(i);
      if (c.link == self->link) continue;
      const auto shift = group_shift.find(c.link);
      const std::int64_t at = c.start + (shift != group_shift.end() ? shift->second : 0);
      taken[row].emplace_back(at, at + c.duration);
    }
  }
  std::vector<ui::ClipGhost> out;
  std::int32_t made = 0;
  for (const std::uint32_t i : index.linked(self->link)) {
    const ClipSpan& partner = index.span(i);
    // This also passes over the moved clip itself, which is on the main row.
    if (partner.track_index == *main) continue;
    const std::int64_t from = partner.start + (start - old_start);
    const std::int64_t to = from + partner.duration;
    const auto can_take = [&](std::size_t row) {
      const ui::TrackRow& track = timeline.tracks[row];
      // A locked track is refused unless the partner is already on it.
      if (track.kind != partner.kind || (track.locked && row != static_cast<std::size_t>(partner.track_index)))
        return false;
      return std::ranges::none_of(taken[row], [&](const auto& t) { return t.first < to && from < t.second; });
    };
    const auto row = models::landing_track(rows, static_cast<std::size_t>(partner.track_index), can_take);
    // The landed range is recorded so that the next partner cannot take the same place.
    if (row) taken[*row].emplace_back(from, to);
    // A partner with no row gets an index past the last track, a separate one each time: with 4
    // tracks, two such partners get 4 and 5.
    out.push_back(ui::ClipGhost{.color = partner.color,
                                .duration = partner.duration,
                                .track_index = row ? static_cast<std::int32_t>(*row)
                                                   : static_cast<std::int32_t>(rows) + made++,
                                .start = partner.start});
  }
  return out;
}

}  // namespace tarvane::shell
