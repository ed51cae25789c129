// Lookups over one timeline's clips for the drag and selection helpers.

#include "logic/timeline_index.hpp"

#include <algorithm>
#include <limits>

#include "logic/saturating.hpp"

namespace tarvane::shell {

// Answers clip, link, track and snapping lookups from parts kept per track, in which clips are
// numbered from 0 within their row. The index joins these parts through row_begin_, which turns a
// row's own clip number into a span number for the whole timeline; a row can thus be shared
// between indexes even when clips were added above it. Spans and beats are read when a row is
// constructed, while its order, ids and candidates are cached by the first query that needs them.
// Both index constructors must fill rows_ before index_rows, which counts the spans of each row.
TimelineIndex::Row::Row(const ui::TrackRow& track, std::int32_t row) {
  spans_.reserve(track.clips.size());
  append_spans(track, row, spans_);
  beats_.reserve(track.clips.size());
  // candidates() reads beats_[i] beside spans_[i], so a clip without beats still needs its empty
  // entry.
  for (const ui::ClipInfo& clip : track.clips) beats_.push_back(clip.beats);
}

const TimelineIndex::Order& TimelineIndex::Row::order() const {
  if (order_) return *order_;
  Order& made = order_.emplace();
  made.starts.reserve(spans_.size());
  made.reach.reserve(spans_.size());
  made.ends.reserve(spans_.size());
  // A running maximum never falls, which the binary searches on reach need even when clips
  // overlap: ends of 100 and 20 give a reach of 100 and 100.
  std::int64_t reach = std::numeric_limits<std::int64_t>::min();
  for (const ClipSpan& clip : spans_) {
    // Widened before adding, since start plus duration may not fit 32 bits.
    const std::int64_t end = std::int64_t{clip.start} + clip.duration;
    if (!made.starts.empty()) {
      made.sorted = made.sorted && clip.start >= made.starts.back();
      made.in_order = made.in_order && clip.start >= made.ends.back();
    }
    // An empty clip breaks the order even when its start fits, because first_ending_after promises
    // clips of at least one frame.
    made.in_order = made.in_order && clip.duration >= 1;
    reach = std::max(reach, end);
    made.starts.push_back(clip.start);
    made.reach.push_back(reach);
    made.ends.push_back(end);
  }
  made.in_order = made.in_order && made.sorted;
  return made;
}

const TimelineIndex::Ids& TimelineIndex::Row::ids() const {
  if (ids_) return *ids_;
  Ids& made = ids_.emplace();
  // Each id's clips as a run of `clips`: counted, laid out one run after
  // the other, then filled.
  made.runs.reserve(spans_.size());
  for (const ClipSpan& span : spans_) ++made.runs[span.clip_id].second;
  std::uint32_t next = 0;
  // The map's order is arbitrary, which does no harm: a run has to be contiguous, not at a
  // particular place.
  for (auto& [id, run] : made.runs) {
    run.first = next;
    next += run.second;
    // The count restarts as the fill position and is back at its full value after the next loop.
    // Ids a, b, a with a's run laid out first give clips 0, 2, 1.
    run.second = 0;
  }
  made.clips.resize(spans_.size());
  for (std::uint32_t i = 0; i < spans_.size(); ++i) {
    auto& run = made.runs[spans_[i].clip_id];
    // Filling by rising i keeps each run in the row's order, so its first entry is the id's first
    // clip.
    made.clips[run.first + run.second++] = i;
    if (!spans_[i].link.empty()) made.links[spans_[i].link].push_back(i);
  }
  return made;
}

const TimelineIndex::Candidates& TimelineIndex::Row::candidates() const {
  if (candidates_) return *candidates_;
  Candidates& made = candidates_.emplace();
  // In the order the rules offer them: per clip its start and end (and,
  // for the snap rule, its beats).
  std::uint32_t key = 0;
  std::uint32_t edge_key = 0;
  made.snap_points.reserve(2 * spans_.size());
  made.edges.reserve(2 * spans_.size());
  for (std::uint32_t i = 0; i < spans_.size(); ++i) {
    const ClipSpan& clip = spans_[i];
    const std::int32_t end = clip.end();
    made.snap_points.push_back({clip.start, key++, i});
    made.snap_points.push_back({end, key++, i});
    for (const std::int32_t beat : beats_[i]) made.snap_points.push_back({beat, key++, i});
    made.edges.push_back({clip.start, edge_key++, i});
    made.edges.push_back({end, edge_key++, i});
  }
  const auto by_frame = [](const Candidate& a, const Candidate& b) {
    // Equal frames are ordered by key so that the earlier offer is found first. With clips 0 to 50
    // and 50 to 80, frame 50 is listed as the end with key 1, then as the start with key 2.
    return a.frame != b.frame ? a.frame < b.frame : a.key < b.key;
  };
  std::sort(made.snap_points.begin(), made.snap_points.end(), by_frame);
  std::sort(made.edges.begin(), made.edges.end(), by_frame);
  return made;
}

TimelineIndex::TimelineIndex(const ui::TimelineView& timeline) : timeline_(timeline) {
  // Row numbers are 32-bit, so rows beyond that range are left out.
  const std::size_t rows = std::min<std::size_t>(timeline.tracks.size(), kI32Max);
  rows_.reserve(rows);
  for (std::size_t r = 0; r < rows; ++r)
    rows_.push_back(std::make_shared<const Row>(timeline.tracks[r], static_cast<std::int32_t>(r)));
  index_rows();
}

TimelineIndex::TimelineIndex(const ui::TimelineView& timeline, const TimelineIndex& earlier,
                             const std::vector<bool>& unchanged)
    : timeline_(timeline) {
  const std::size_t rows = std::min<std::size_t>(timeline.tracks.size(), kI32Max);
  rows_.reserve(rows);
  for (std::size_t r = 0; r < rows; ++r) {
    // A row without a flag counts as changed. Reuse is by position because a row's spans are built
    // with its row number.
    if (r < unchanged.size() && unchanged[r] && r < earlier.rows_.size()) {
      // Sharing ownership keeps the row alive after the earlier index is gone and carries over any
      // lookups it has already built.
      rows_.push_back(earlier.rows_[r]);
    } else {
      rows_.push_back(std::make_shared<const Row>(timeline.tracks[r], static_cast<std::int32_t>(r)));
    }
  }
  index_rows();
}

void TimelineIndex::index_rows() {
  main_row_ = main_track_row(timeline_);
  row_begin_.reserve(rows_.size() + 1);
  std::uint32_t span = 0;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    row_begin_.push_back(span);
    // try_emplace keeps the existing entry, so a repeated track id stays with its topmost row.
    track_rows_.try_emplace(timeline_.tracks[r].id, static_cast<std::int32_t>(r));
    span += static_cast<std::uint32_t>(rows_[r]->spans().size());
  }
  // The closing entry is the total that span_count() reads, and 0 without rows. Rows of 3, 0 and 2
  // clips give 0, 3, 3, 5.
  row_begin_.push_back(span);
}

const ClipSpan& TimelineIndex::span(std::uint32_t i) const {
  // The last row that begins at or before i (empty rows begin where the next does).
  const auto after = std::upper_bound(row_begin_.begin(), row_begin_.end() - 1, i);
  // With row starts 0, 3, 3 and a total of 5, span 3 steps back to the third row, passing the
  // empty one. The total is kept out of the search, and i must be below span_count().
  const auto row = static_cast<std::size_t>(after - row_begin_.begin() - 1);
  return rows_[row]->spans()[i - row_begin_[row]];
}

std::vector<std::uint32_t> TimelineIndex::spans_of(std::string_view clip_id) const {
  std::vector<std::uint32_t> out;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const Ids& ids = rows_[r]->ids();
    const auto it = ids.runs.find(clip_id);
    if (it == ids.runs.end()) continue;
    // Rows are visited top to bottom and runs rise within a row, so the result is sorted, as the
    // skip list of snap must be.
    for (std::uint32_t k = 0; k < it->second.second; ++k)
      out.push_back(row_begin_[r] + ids.clips[it->second.first + k]);
  }
  return out;
}

const ClipSpan* TimelineIndex::first(std::string_view clip_id) const {
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const Ids& ids = rows_[r]->ids();
    // Returning at the first match spares the rows below from building their id tables.
    if (const auto it = ids.runs.find(clip_id); it != ids.runs.end())
      return &rows_[r]->spans()[ids.clips[it->second.first]];
  }
  return nullptr;
}

std::vector<std::uint32_t> TimelineIndex::linked(std::string_view link) const {
  std::vector<std::uint32_t> out;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const auto& links = rows_[r]->ids().links;
    const auto it = links.find(link);
    if (it == links.end()) continue;
    for (const std::uint32_t i : it->second) out.push_back(row_begin_[r] + i);
  }
  return out;
}

std::optional<std::int32_t> TimelineIndex::row_of(std::string_view track_id) const {
  const auto it = track_rows_.find(track_id);
  if (it == track_rows_.end()) return std::nullopt;
  return it->second;
}

ui::SnapResult TimelineIndex::snap(std::span<const std::uint32_t> skip, std::int32_t start,
                                   std::int32_t length, std::int32_t threshold,
                                   std::int32_t playhead) const {
  const ui::SnapResult none{.frame = start, .start = start, .snapped = false};
  if (threshold < 1) return none;
  const auto skipped = [skip](std::uint32_t span) {
    return std::binary_search(skip.begin(), skip.end(), span);
  };
  // Offers the start as first edge and the end as second, so at equal distance on the same
  // candidate the start wins.
  const auto found = snap_over(&Candidates::snap_points, skipped, start, sat_add(start, length),
                               threshold, playhead);
  if (!found) return none;
  return ui::SnapResult{
      .frame = found->candidate,
      .start = found->second ? sat_sub(found->candidate, length) : found->candidate,
      .snapped = true};
}

std::optional<std::uint32_t> TimelineIndex::first_ending_after(std::size_t row,
                                                               std::int64_t from) const {
  const Order& r = rows_[row]->order();
  if (!r.in_order) return std::nullopt;
  // A clip ending exactly at `from` is passed over. When no clip ends later, the result is one
  // past the row's last span, so the caller must compare it with the row's end before reading it.
  return row_begin_[row] +
         static_cast<std::uint32_t>(std::upper_bound(r.reach.begin(), r.reach.end(), from) -
                                    r.reach.begin());
}

}  // namespace tarvane::shell
