// The clip across a cut, for the edit-point tools, and how far their edits
// reach.

#include "logic/cut_tools.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "logic/saturating.hpp"
#include "logic/snap_logic.hpp"

namespace tarvane::shell {
namespace {

constexpr std::int64_t kUnbounded = std::numeric_limits<std::int32_t>::max();

// The span of `clip_id` on the track `track_id`.
std::optional<std::uint32_t> span_on(const TimelineIndex& index, std::string_view track_id,
                                     std::string_view clip_id) {
  for (const std::uint32_t i : index.spans_of(clip_id)) {
    if (index.span(i).track_id == track_id) return i;
  }
  return std::nullopt;
}

// The span that starts exactly where span `i` ends (`after`) or ends exactly
// where it starts, on its track.
std::optional<std::uint32_t> touching_span(const TimelineIndex& index, std::uint32_t i,
                                           bool after) {
  const ClipSpan& pressed = index.span(i);
  const std::int64_t edge = after ? pressed.end() : pressed.start;
  std::optional<std::uint32_t> found;
  index.for_each_near(static_cast<std::size_t>(pressed.track_index), edge - 1, edge + 1,
                      [&](std::uint32_t j) {
                        const ClipSpan& other = index.span(j);
                        if (found || other.clip_id == pressed.clip_id) return;
                        if ((after && other.start == edge) || (!after && other.end() == edge))
                          found = j;
                      });
  return found;
}

ClipRoom room_of(const TimelineIndex& index, std::uint32_t i) {
  const ClipSpan& span = index.span(i);
  return clip_room(index, static_cast<std::size_t>(span.track_index), span.clip_id);
}

void narrow(EdgeRange& reach, const EdgeRange& by) {
  reach.least = std::max(reach.least, by.least);
  reach.most = std::min(reach.most, by.most);
}

// The spans a slip or a slide of span `i` moves: its own and, with
// `linkage`, those of the clips linked to it, as the edit takes them along.
std::vector<std::uint32_t> taken_along(const TimelineIndex& index, std::uint32_t i, bool linkage) {
  const ClipSpan& own = index.span(i);
  if (!linkage || own.link.empty()) return {i};
  return index.linked(own.link);
}

// A roll of the cut between spans `left` and `right` and, with `linkage`,
// of every linked clip of either with an edge at the same cut: with the
// clip that touches it across the cut a roll too, alone a trim of that edge,
// which stops at the clip beyond a gap.
EdgeRange roll_reach(const TimelineIndex& index, std::uint32_t left, std::uint32_t right,
                     bool linkage) {
  struct Side {
    std::optional<std::uint32_t> left;
    std::optional<std::uint32_t> right;
  };
  std::vector<Side> sides{{left, right}};
  const auto has_side = [&](std::uint32_t span) {
    return std::ranges::any_of(sides,
                               [&](const Side& s) { return s.left == span || s.right == span; });
  };
  const std::int64_t cut = index.span(right).start;
  if (linkage && !index.span(left).link.empty()) {
    for (const std::uint32_t member : index.linked(index.span(left).link)) {
      if (has_side(member) || index.span(member).end() != cut) continue;
      sides.push_back({member, touching_span(index, member, true)});
    }
  }
  if (linkage && !index.span(right).link.empty()) {
    for (const std::uint32_t member : index.linked(index.span(right).link)) {
      if (has_side(member) || index.span(member).start != cut) continue;
      const std::optional<std::uint32_t> before = touching_span(index, member, false);
      if (before && has_side(*before)) continue;
      sides.push_back({before, member});
    }
  }
  EdgeRange reach{.least = -kUnbounded, .most = kUnbounded};
  for (const Side& side : sides) {
    const bool rolled = side.left && side.right;
    if (side.left) narrow(reach, edge_range(room_of(index, *side.left), false, rolled));
    if (side.right) narrow(reach, edge_range(room_of(index, *side.right), true, rolled));
  }
  return reach;
}

// A slide: each slid clip's neighbours trim to keep touching it, and where
// none touches it the gap there takes the move.
EdgeRange slide_reach(const TimelineIndex& index, std::uint32_t slid, bool linkage) {
  EdgeRange reach{.least = -kUnbounded, .most = kUnbounded};
  for (const std::uint32_t span : taken_along(index, slid, linkage)) {
    const ClipRoom room = room_of(index, span);
    if (const auto before = touching_span(index, span, false)) {
      narrow(reach, edge_range(room_of(index, *before), false, true));
    } else {
      narrow(reach, {.least = std::int64_t{room.left_limit} - room.start, .most = kUnbounded});
    }
    if (const auto after = touching_span(index, span, true)) {
      narrow(reach, edge_range(room_of(index, *after), true, true));
    } else {
      narrow(reach,
             {.least = -kUnbounded,
              .most = std::int64_t{room.right_limit} - (std::int64_t{room.start} + room.duration)});
    }
  }
  return reach;
}

// A slip: pictures moved right show those before the clip's first (its
// head room), moved left those after its last.
EdgeRange slip_reach(const TimelineIndex& index, std::uint32_t slipped, bool linkage) {
  EdgeRange reach{.least = -kUnbounded, .most = kUnbounded};
  for (const std::uint32_t span : taken_along(index, slipped, linkage)) {
    const ClipRoom room = room_of(index, span);
    narrow(reach, {.least = -std::int64_t{room.tail_room}, .most = room.head_room});
  }
  return reach;
}

// How far the edit may move, in frames either way; unbounded for a clip
// the timeline no longer has, which the edit itself then refuses.
EdgeRange cut_edit_reach(const TimelineIndex& index, std::string_view kind,
                         std::string_view track_id, std::string_view clip_id,
                         std::string_view other_id, bool linkage) {
  const EdgeRange anywhere{.least = -kUnbounded, .most = kUnbounded};
  const std::optional<std::uint32_t> pressed = span_on(index, track_id, clip_id);
  if (!pressed) return anywhere;
  if (kind == "roll") {
    const std::optional<std::uint32_t> other = span_on(index, track_id, other_id);
    return other ? roll_reach(index, *pressed, *other, linkage) : anywhere;
  }
  if (kind == "slide") return slide_reach(index, *pressed, linkage);
  if (kind == "slip") return slip_reach(index, *pressed, linkage);
  return anywhere;
}

}  // namespace

std::string touching_clip(const TimelineIndex& index, std::string_view track_id, std::string_view clip_id,
                          bool after) {
  const std::optional<std::uint32_t> pressed = span_on(index, track_id, clip_id);
  const std::optional<std::uint32_t> other =
      pressed ? touching_span(index, *pressed, after) : std::nullopt;
  return other ? index.span(*other).clip_id : std::string();
}

ui::SnapResult snap_cut_edit(const TimelineIndex& index, std::string_view kind, std::string_view track_id,
                             std::string_view clip_id, std::string_view other_id, std::int32_t at,
                             std::int32_t length, std::int32_t delta, std::int32_t threshold, std::int32_t playhead,
                             bool linkage) {
  EdgeRange reach = cut_edit_reach(index, kind, track_id, clip_id, other_id, linkage);
  // Only a clip shorter than a frame or starting before frame 0 allows no
  // move at all: the edit then stays where it was pressed.
  if (reach.least > reach.most) reach = EdgeRange{};
  const auto held = [&](std::int32_t frame) {
    return saturate_i32(std::int64_t{at} +
                        std::clamp(std::int64_t{frame} - at, reach.least, reach.most));
  };
  const std::int32_t moved = held(sat_add(at, delta));
  const ui::SnapResult none{.frame = moved, .start = moved, .snapped = false};
  if (kind != "roll" && kind != "slide") return none;
  std::vector<std::string> edited{std::string(clip_id)};
  if (kind == "roll") {
    edited.emplace_back(other_id);
  } else {
    for (const bool after : {false, true}) {
      if (std::string next = touching_clip(index, track_id, clip_id, after); !next.empty()) edited.push_back(next);
    }
  }
  std::vector<std::uint32_t> skip;
  for (const std::string& id : edited) {
    for (const std::uint32_t i : index.spans_of(id)) {
      skip.push_back(i);
      if (linkage && !index.span(i).link.empty()) {
        for (const std::uint32_t j : index.linked(index.span(i).link)) skip.push_back(j);
      }
    }
  }
  std::sort(skip.begin(), skip.end());
  skip.erase(std::unique(skip.begin(), skip.end()), skip.end());
  const ui::SnapResult snap =
      index.snap(skip, sat_add(at, delta), kind == "roll" ? 0 : length, threshold, playhead);
  const std::int32_t start = held(snap.start);
  if (snap.snapped && start == snap.start) return snap;
  return ui::SnapResult{.frame = start, .start = start, .snapped = false};
}

}  // namespace tarvane::shell
