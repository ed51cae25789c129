// Lookups over one timeline's clips for the drag helpers.

#include "logic/timeline_index.hpp"

#include <algorithm>
#include <limits>

#include "logic/saturating.hpp"

namespace tarvane::shell {

TimelineIndex::TimelineIndex(const ui::TimelineView& timeline)
    : timeline_(timeline), spans_(build_spans(timeline)), main_row_(main_track_row(timeline)) {
  const std::size_t rows = std::min<std::size_t>(timeline.tracks.size(), kI32Max);
  row_begin_.reserve(rows + 1);
  std::uint32_t span = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    row_begin_.push_back(span);
    track_rows_.try_emplace(timeline.tracks[r].id, static_cast<std::int32_t>(r));
    span += static_cast<std::uint32_t>(timeline.tracks[r].clips.size());
  }
  row_begin_.push_back(span);
}

const std::vector<TimelineIndex::Row>& TimelineIndex::rows() const {
  if (rows_) return *rows_;
  std::vector<Row>& made = rows_.emplace(row_begin_.size() - 1);
  for (std::size_t r = 0; r < made.size(); ++r) {
    const ui::TrackRow& track = timeline_.tracks[r];
    Row& row = made[r];
    row.starts.reserve(track.clips.size());
    row.reach.reserve(track.clips.size());
    row.ends.reserve(track.clips.size());
    std::int64_t reach = std::numeric_limits<std::int64_t>::min();
    for (const ui::ClipInfo& clip : track.clips) {
      const std::int64_t end = std::int64_t{clip.start} + clip.duration;
      if (!row.starts.empty()) {
        row.sorted = row.sorted && clip.start >= row.starts.back();
        row.in_order = row.in_order && clip.start >= row.ends.back();
      }
      row.in_order = row.in_order && clip.duration >= 1;
      reach = std::max(reach, end);
      row.starts.push_back(clip.start);
      row.reach.push_back(reach);
      row.ends.push_back(end);
    }
    row.in_order = row.in_order && row.sorted;
  }
  return made;
}

const TimelineIndex::Ids& TimelineIndex::ids() const {
  if (ids_) return *ids_;
  Ids& made = ids_.emplace();
  // Count each id's spans, then lay the runs out one after the other.
  made.runs.reserve(spans_.size());
  for (const ClipSpan& span : spans_) ++made.runs[span.clip_id].second;
  std::uint32_t next = 0;
  for (auto& [id, run] : made.runs) {
    run.first = next;
    next += run.second;
    run.second = 0;
  }
  made.spans.resize(spans_.size());
  for (std::uint32_t i = 0; i < spans_.size(); ++i) {
    auto& run = made.runs[spans_[i].clip_id];
    made.spans[run.first + run.second++] = i;
    if (!spans_[i].link.empty()) made.links[spans_[i].link].push_back(i);
  }
  return made;
}

const TimelineIndex::Candidates& TimelineIndex::candidates() const {
  if (candidates_) return *candidates_;
  Candidates& made = candidates_.emplace();
  // In the order the rules offer them: per clip its start and end (and,
  // for the snap rule, its beats).
  std::uint32_t key = 0;
  std::uint32_t edge_key = 0;
  std::uint32_t owner = 0;
  made.snap_points.reserve(2 * spans_.size());
  made.edges.reserve(2 * spans_.size());
  for (std::size_t r = 0; r + 1 < row_begin_.size(); ++r) {
    for (const ui::ClipInfo& clip : timeline_.tracks[r].clips) {
      const std::int32_t end = sat_add(clip.start, clip.duration);
      made.snap_points.push_back({clip.start, key++, owner});
      made.snap_points.push_back({end, key++, owner});
      for (const std::int32_t beat : clip.beats) made.snap_points.push_back({beat, key++, owner});
      made.edges.push_back({clip.start, edge_key++, owner});
      made.edges.push_back({end, edge_key++, owner});
      ++owner;
    }
  }
  const auto by_frame = [](const Candidate& a, const Candidate& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.key < b.key;
  };
  std::sort(made.snap_points.begin(), made.snap_points.end(), by_frame);
  std::sort(made.edges.begin(), made.edges.end(), by_frame);
  return made;
}

std::span<const std::uint32_t> TimelineIndex::spans_of(std::string_view clip_id) const {
  const Ids& all = ids();
  const auto it = all.runs.find(clip_id);
  if (it == all.runs.end()) return {};
  return std::span<const std::uint32_t>(all.spans).subspan(it->second.first, it->second.second);
}

const ClipSpan* TimelineIndex::first(std::string_view clip_id) const {
  const auto spans = spans_of(clip_id);
  return spans.empty() ? nullptr : &spans_[spans.front()];
}

std::span<const std::uint32_t> TimelineIndex::linked(std::string_view link) const {
  const Ids& all = ids();
  const auto it = all.links.find(link);
  if (it == all.links.end()) return {};
  return it->second;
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
  const auto found = snap_over(candidates().snap_points, skipped, start, sat_add(start, length),
                               threshold, playhead);
  if (!found) return none;
  return ui::SnapResult{
      .frame = found->candidate,
      .start = found->second ? sat_sub(found->candidate, length) : found->candidate,
      .snapped = true};
}

std::optional<std::uint32_t> TimelineIndex::first_ending_after(std::size_t row,
                                                               std::int64_t from) const {
  const Row& r = rows()[row];
  if (!r.in_order) return std::nullopt;
  return row_begin_[row] +
         static_cast<std::uint32_t>(std::upper_bound(r.reach.begin(), r.reach.end(), from) -
                                    r.reach.begin());
}

}  // namespace tarvane::shell
