#pragma once
// Lookups over one timeline's clips for the helpers that answer every
// pointer move of a drag (snapping, the marquee, the trim limits) and every
// projection (what is left of the selection): where a clip is by its id,
// the clips of a link group, each track's clips by time and every frame a
// dragged range may snap to, sorted. Built for a timeline and then asked in
// logarithmic time, so a drag costs what it draws, not the clip count.
//
// The index is kept by track: each row's part (its clips, their order in
// time, their ids and their snapping candidates) belongs to that row alone,
// so that the index of the timeline after an edit takes the parts of the
// rows the edit left as they were from the index before it and builds only
// the rows the edit changed.
//
// The index borrows the timeline it was built from, which must outlive it
// and stay unchanged. A row's parts are built when first asked for, so that
// a new projection that only a selection reads costs no sort; one index, and
// the indexes sharing its rows, are therefore not for two threads at once.

#include <algorithm>
#include <compare>
#include <cstdint>
#include <memory>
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
  // The index of `timeline` that takes the part of each row r for which
  // `unchanged[r]` holds from `earlier`, the index of an earlier timeline
  // whose row r is that row as it is now (the same track, the same clip
  // rows); the other rows are built. `earlier` may go before this index.
  TimelineIndex(const ui::TimelineView& timeline, const TimelineIndex& earlier,
                const std::vector<bool>& unchanged);
  TimelineIndex(const TimelineIndex&) = delete;
  TimelineIndex& operator=(const TimelineIndex&) = delete;

  [[nodiscard]] const ui::TimelineView& timeline() const { return timeline_; }
  // Every clip, tracks top to bottom and each track's clips in its order,
  // by its place in that list.
  [[nodiscard]] const ClipSpan& span(std::uint32_t i) const;
  [[nodiscard]] std::uint32_t span_count() const { return row_begin_.back(); }
  // The spans of the clips called `clip_id`, in span order.
  [[nodiscard]] std::vector<std::uint32_t> spans_of(std::string_view clip_id) const;
  // The first span of `clip_id`; null when no clip has that id.
  [[nodiscard]] const ClipSpan* first(std::string_view clip_id) const;
  // The spans of the link group `link` (not empty), in span order.
  [[nodiscard]] std::vector<std::uint32_t> linked(std::string_view link) const;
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
    return snap_over(&Candidates::edges, skip, first_edge, second_edge, threshold, playhead);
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
  [[nodiscard]] bool in_order(std::size_t row) const { return rows_[row]->order().in_order; }

 private:
  // A snapping candidate of one row: its frame, the order in which the rule
  // offers it among the row's (start, end, then beats, clip by clip) and the
  // clip (its index in the row) it belongs to.
  struct Candidate {
    std::int32_t frame;
    std::uint32_t key;
    std::uint32_t clip;
  };
  struct Candidates {
    std::vector<Candidate> snap_points;  // starts, ends and beats, by frame then key
    std::vector<Candidate> edges;        // starts and ends, by frame then key
  };
  struct Order {
    std::vector<std::int32_t> starts;  // rising when `sorted`
    std::vector<std::int64_t> reach;   // the latest end up to each clip
    std::vector<std::int64_t> ends;
    bool sorted = true;
    bool in_order = true;
  };
  struct Ids {
    // Each clip id's clips, in the row's order, as a run (first, count) of `clips`.
    std::unordered_map<std::string_view, std::pair<std::uint32_t, std::uint32_t>> runs;
    std::vector<std::uint32_t> clips;
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> links;  // link -> clips
  };
  // One row's part, shared by the indexes of the timelines that have the row
  // as it was built. Its lookups are built when first asked for.
  class Row {
   public:
    Row(const ui::TrackRow& track, std::int32_t row);
    [[nodiscard]] const std::vector<ClipSpan>& spans() const { return spans_; }
    [[nodiscard]] const Order& order() const;
    [[nodiscard]] const Ids& ids() const;
    [[nodiscard]] const Candidates& candidates() const;

   private:
    std::vector<ClipSpan> spans_;
    std::vector<std::vector<std::int32_t>> beats_;  // each clip's
    mutable std::optional<Order> order_;
    mutable std::optional<Ids> ids_;
    mutable std::optional<Candidates> candidates_;
  };

  // Where a try stands in the order the rules offer them: frame 0, the
  // playhead, then the candidates by row and key, each against the first
  // edge and then the second.
  struct Try {
    std::uint32_t rule;   // 0 frame 0, 1 the playhead, 2 a candidate
    std::uint32_t row;    // a candidate's
    std::uint32_t key;    // a candidate's, in its row
    std::uint32_t which;  // the edge tried: 0 the first, 1 the second
    friend auto operator<=>(const Try&, const Try&) = default;
  };
  struct Best {
    std::int64_t distance;
    Try at;
    std::int32_t frame;
  };

  // The candidate of the rows' lists nearest `target` that `skip` does not
  // refuse, the earliest offered of the nearest; `which` is the edge tried.
  template <typename Skip>
  [[nodiscard]] std::optional<Best> nearest(std::vector<Candidate> Candidates::*list, std::int64_t target,
                                            const Skip& skip, std::uint32_t which) const;
  template <typename Skip>
  [[nodiscard]] std::optional<EdgeSnap> snap_over(std::vector<Candidate> Candidates::*list, const Skip& skip,
                                                  std::int64_t first_edge, std::int64_t second_edge,
                                                  std::int32_t threshold, std::int32_t playhead) const;
  void index_rows();

  const ui::TimelineView& timeline_;
  std::vector<std::shared_ptr<const Row>> rows_;
  std::vector<std::uint32_t> row_begin_;  // one more than there are rows
  std::unordered_map<std::string_view, std::int32_t> track_rows_;
  std::optional<std::int32_t> main_row_;
};

// ----- templates -----

template <typename Skip>
std::optional<TimelineIndex::Best> TimelineIndex::nearest(std::vector<Candidate> Candidates::*list,
                                                          std::int64_t target, const Skip& skip,
                                                          std::uint32_t which) const {
  std::optional<Best> best;
  const auto offer = [&](std::int64_t distance, Try at, std::int32_t frame) {
    if (!best || distance < best->distance || (distance == best->distance && at < best->at))
      best = Best{distance, at, frame};
  };
  for (std::uint32_t r = 0; r < rows_.size(); ++r) {
    const std::vector<Candidate>& row = rows_[r]->candidates().*list;
    const std::uint32_t base = row_begin_[r];
    const auto at = std::lower_bound(row.begin(), row.end(), target,
                                     [](const Candidate& c, std::int64_t t) { return c.frame < t; });
    // At or after the target: the first kept entry has the lowest key of its frame.
    for (auto it = at; it != row.end(); ++it) {
      if (skip(base + it->clip)) continue;
      offer(it->frame - target, Try{2, r, it->key, which}, it->frame);
      break;
    }
    // Before it: the nearest kept frame, and of its entries the lowest key.
    for (auto it = at; it != row.begin();) {
      --it;
      if (skip(base + it->clip)) continue;
      const std::int32_t frame = it->frame;
      std::uint32_t key = it->key;
      for (auto run = it; run != row.begin() && (run - 1)->frame == frame;) {
        --run;
        if (!skip(base + run->clip)) key = run->key;
      }
      offer(target - frame, Try{2, r, key, which}, frame);
      break;
    }
  }
  return best;
}

template <typename Skip>
std::optional<TimelineIndex::EdgeSnap> TimelineIndex::snap_over(
    std::vector<Candidate> Candidates::*list, const Skip& skip, std::int64_t first_edge,
    std::int64_t second_edge, std::int32_t threshold, std::int32_t playhead) const {
  std::optional<Best> best;
  std::int64_t best_shift = 0;
  const auto offer = [&](std::int64_t distance, Try at, std::int32_t frame, std::int64_t shift) {
    if (distance > threshold) return;
    if (best && (distance > best->distance || (distance == best->distance && at > best->at))) return;
    best = Best{distance, at, frame};
    best_shift = shift;
  };
  const std::int64_t edges[] = {first_edge, second_edge};
  for (std::uint32_t which = 0; which < 2; ++which) {
    const std::int64_t edge = edges[which];
    for (const auto& [frame, k] : {std::pair<std::int32_t, std::uint32_t>{0, 0}, {playhead, 1}}) {
      const std::int64_t d = frame - edge;
      offer(d < 0 ? -d : d, Try{k, 0, 0, which}, frame, d);
    }
    if (const auto near = nearest(list, edge, skip, which))
      offer(near->distance, near->at, near->frame, near->frame - edge);
  }
  if (!best) return std::nullopt;
  return EdgeSnap{best->frame, best_shift, best->at.which == 1};
}

template <typename Visit>
void TimelineIndex::for_each_near(std::size_t row, std::int64_t start, std::int64_t end,
                                  const Visit& visit) const {
  const Order& r = rows_[row]->order();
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
