#pragma once
// Lookups over one timeline's clips for the helpers that answer every
// pointer move of a drag (snapping, the marquee, the trim limits): where a
// clip is by its id, the clips of a link group, each track's clips by time
// and every frame a dragged range may snap to, sorted. Built once for a
// timeline (the editor builds it once per projection) and then asked in
// logarithmic time, so a drag costs what it draws, not the clip count.
//
// The index borrows the timeline it was built from, which must outlive it
// and stay unchanged. Its parts (the ids, the tracks by time, the sorted
// snapping candidates) are built when first asked for, so that a new
// projection that only a selection reads costs no sort; one index is
// therefore not for two threads at once.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "logic/clip_span.hpp"
#include "records/edit_records.hpp"
#include "records/project_records.hpp"

namespace tarvane::shell {

class TimelineIndex {
 public:
  explicit TimelineIndex(const ui::TimelineView& timeline);
  TimelineIndex(const TimelineIndex&) = delete;
  TimelineIndex& operator=(const TimelineIndex&) = delete;

  [[nodiscard]] const ui::TimelineView& timeline() const { return timeline_; }
  // Every clip as build_spans lists it: tracks top to bottom, each track's
  // clips in its order.
  [[nodiscard]] const std::vector<ClipSpan>& spans() const { return spans_; }
  // The spans of the clips called `clip_id`, in span order.
  [[nodiscard]] std::span<const std::uint32_t> spans_of(std::string_view clip_id) const;
  // The first span of `clip_id`; null when no clip has that id.
  [[nodiscard]] const ClipSpan* first(std::string_view clip_id) const;
  // The spans of the link group `link` (not empty), in span order.
  [[nodiscard]] std::span<const std::uint32_t> linked(std::string_view link) const;
  // The first row of the track `track_id`.
  [[nodiscard]] std::optional<std::int32_t> row_of(std::string_view track_id) const;
  // The span of the first clip of `row`; the clip at index i of the row's
  // track is span row_begin(row) + i.
  [[nodiscard]] std::uint32_t row_begin(std::size_t row) const { return row_begin_[row]; }
  [[nodiscard]] std::optional<std::int32_t> main_row() const { return main_row_; }

  // The snap rule of snap_frame (frame 0, the playhead, then every clip's
  // start, end and beats in span order) over the clips `skip` does not
  // name; `skip` is sorted.
  [[nodiscard]] ui::SnapResult snap(std::span<const std::uint32_t> skip, std::int32_t start,
                                    std::int32_t length, std::int32_t threshold,
                                    std::int32_t playhead) const;

  // The snapping of a dragged group: frame 0, the playhead, then the start
  // and end of every clip whose span `skip` refuses, in span order, each
  // tried against `first_edge` and then `second_edge`. The closest within
  // `threshold` wins, ties going to the earlier try; the answer is the
  // candidate frame and the shift that brings the edge onto it.
  struct EdgeSnap {
    std::int32_t candidate = 0;
    std::int64_t shift = 0;
    bool second = false;  // the second edge snapped
  };
  template <typename Skip>
  [[nodiscard]] std::optional<EdgeSnap> snap_edges(const Skip& skip, std::int64_t first_edge,
                                                   std::int64_t second_edge, std::int32_t threshold,
                                                   std::int32_t playhead) const {
    return snap_over(candidates().edges, skip, first_edge, second_edge, threshold, playhead);
  }

  // Calls `visit(span)` for every clip of `row` that may overlap
  // [start, end) (at least every clip whose start is below `end` and whose
  // end, start plus duration, is above `start`), in the track's order.
  template <typename Visit>
  void for_each_near(std::size_t row, std::int64_t start, std::int64_t end,
                     const Visit& visit) const;

  // The track's clips from the first that ends after `from` on, in order,
  // when the track's clips are in order (each at least one frame long and
  // starting where the one before ends or later); null otherwise.
  [[nodiscard]] std::optional<std::uint32_t> first_ending_after(std::size_t row,
                                                                std::int64_t from) const;
  // Whether the clips of `row` are in order as above.
  [[nodiscard]] bool in_order(std::size_t row) const { return rows()[row].in_order; }

 private:
  struct Candidate {
    std::int32_t frame;
    std::uint32_t key;   // the order in which the rule offers it
    std::uint32_t span;  // the clip it belongs to
  };
  struct Best {
    std::int64_t distance;
    std::uint64_t key;
    std::int32_t frame;
  };
  struct Row {
    std::vector<std::int32_t> starts;  // rising when `sorted`
    std::vector<std::int64_t> reach;   // the latest end up to each clip
    std::vector<std::int64_t> ends;
    bool sorted = true;
    bool in_order = true;
  };

  // The candidate of `list` nearest `target` that `skip` does not refuse,
  // the earliest offered of the nearest.
  template <typename Skip>
  [[nodiscard]] static std::optional<Best> nearest(const std::vector<Candidate>& list,
                                                   std::int64_t target, const Skip& skip);
  template <typename Skip>
  [[nodiscard]] static std::optional<EdgeSnap> snap_over(const std::vector<Candidate>& list,
                                                         const Skip& skip, std::int64_t first_edge,
                                                         std::int64_t second_edge,
                                                         std::int32_t threshold,
                                                         std::int32_t playhead);

  struct Candidates {
    std::vector<Candidate> snap_points;  // starts, ends and beats
    std::vector<Candidate> edges;        // starts and ends
  };
  [[nodiscard]] const Candidates& candidates() const;

  struct Ids {
    // Each clip id's spans, in span order, as a run of `spans`.
    std::unordered_map<std::string_view, std::pair<std::uint32_t, std::uint32_t>> runs;
    std::vector<std::uint32_t> spans;
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> links;
  };
  [[nodiscard]] const Ids& ids() const;
  [[nodiscard]] const std::vector<Row>& rows() const;

  const ui::TimelineView& timeline_;
  std::vector<ClipSpan> spans_;
  std::vector<std::uint32_t> row_begin_;  // one more than there are rows
  std::unordered_map<std::string_view, std::int32_t> track_rows_;
  std::optional<std::int32_t> main_row_;
  // Built when first asked for.
  mutable std::optional<std::vector<Row>> rows_;
  mutable std::optional<Ids> ids_;
  mutable std::optional<Candidates> candidates_;
};

// ----- templates -----

template <typename Skip>
std::optional<TimelineIndex::Best> TimelineIndex::nearest(const std::vector<Candidate>& list,
                                                          std::int64_t target, const Skip& skip) {
  const auto at = std::lower_bound(list.begin(), list.end(), target,
                                   [](const Candidate& c, std::int64_t t) { return c.frame < t; });
  std::optional<Best> best;
  // At or after the target: the first kept entry has the lowest key of its frame.
  for (auto it = at; it != list.end(); ++it) {
    if (skip(it->span)) continue;
    best = Best{it->frame - target, it->key, it->frame};
    break;
  }
  // Before it: the nearest kept frame, and of its entries the lowest key.
  for (auto it = at; it != list.begin();) {
    --it;
    if (skip(it->span)) continue;
    const std::int32_t frame = it->frame;
    std::uint32_t key = it->key;
    for (auto run = it; run != list.begin() && (run - 1)->frame == frame;) {
      --run;
      if (!skip(run->span)) key = run->key;
    }
    const std::int64_t distance = target - frame;
    if (!best || distance < best->distance || (distance == best->distance && key < best->key))
      best = Best{distance, key, frame};
    break;
  }
  return best;
}

template <typename Skip>
std::optional<TimelineIndex::EdgeSnap> TimelineIndex::snap_over(
    const std::vector<Candidate>& list, const Skip& skip, std::int64_t first_edge,
    std::int64_t second_edge, std::int32_t threshold, std::int32_t playhead) {
  // Tries in the order offered: candidate k against the first edge is try
  // 2k, against the second 2k + 1; frame 0 is candidate 0, the playhead 1.
  std::optional<Best> best;
  std::int64_t best_shift = 0;
  bool best_second = false;
  const auto offer = [&](std::int64_t distance, std::uint64_t try_index, std::int32_t frame,
                         std::int64_t shift) {
    if (distance > threshold) return;
    if (best &&
        (distance > best->distance || (distance == best->distance && try_index > best->key)))
      return;
    best = Best{distance, try_index, frame};
    best_shift = shift;
    best_second = (try_index & 1U) != 0;
  };
  const std::int64_t edges[] = {first_edge, second_edge};
  for (std::uint64_t which = 0; which < 2; ++which) {
    const std::int64_t edge = edges[which];
    for (const auto& [frame, k] : {std::pair<std::int32_t, std::uint64_t>{0, 0}, {playhead, 1}}) {
      const std::int64_t d = frame - edge;
      offer(d < 0 ? -d : d, 2 * k + which, frame, d);
    }
    if (const auto near = nearest(list, edge, skip))
      offer(near->distance, 2 * (near->key + 2) + which, near->frame, near->frame - edge);
  }
  if (!best) return std::nullopt;
  return EdgeSnap{best->frame, best_shift, best_second};
}

template <typename Visit>
void TimelineIndex::for_each_near(std::size_t row, std::int64_t start, std::int64_t end,
                                  const Visit& visit) const {
  const Row& r = rows()[row];
  const std::uint32_t base = row_begin_[row];
  std::size_t from = 0;
  std::size_t to = r.starts.size();
  if (r.sorted) {
    from = static_cast<std::size_t>(std::upper_bound(r.reach.begin(), r.reach.end(), start) -
                                    r.reach.begin());
    to = static_cast<std::size_t>(
        std::lower_bound(r.starts.begin(), r.starts.end(), end,
                         [](std::int32_t s, std::int64_t e) { return std::int64_t{s} < e; }) -
        r.starts.begin());
  }
  for (std::size_t i = from; i < to; ++i) visit(base + static_cast<std::uint32_t>(i));
}

}  // namespace tarvane::shell
