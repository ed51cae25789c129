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
  rows_.resize(rows);
  std::uint32_t span = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    const ui::TrackRow& track = timeline.tracks[r];
    row_begin_.push_back(span);
    track_rows_.try_emplace(track.id, static_cast<std::int32_t>(r));
    Row& row = rows_[r];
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
      ++span;
    }
    row.in_order = row.in_order && row.sorted;
  }
  row_begin_.push_back(span);

  std::vector<std::pair<std::string_view, std::uint32_t>> by_id;
  by_id.reserve(spans_.size());
  for (std::uint32_t i = 0; i < spans_.size(); ++i) {
    by_id.emplace_back(spans_[i].clip_id, i);
    if (!spans_[i].link.empty()) by_link_[spans_[i].link].push_back(i);
  }
  std::sort(by_id.begin(), by_id.end());
  ids_.reserve(by_id.size());
  id_spans_.reserve(by_id.size());
  for (const auto& [id, i] : by_id) {
    ids_.push_back(id);
    id_spans_.push_back(i);
  }

  // The candidates in the order the rules offer them: per clip its start and
  // end (and, for the snap rule, its beats).
  std::uint32_t key = 0;
  std::uint32_t edge_key = 0;
  std::uint32_t owner = 0;
  snap_points_.reserve(2 * spans_.size());
  edges_.reserve(2 * spans_.size());
  for (std::size_t r = 0; r < rows; ++r) {
    for (const ui::ClipInfo& clip : timeline.tracks[r].clips) {
      const std::int32_t end = sat_add(clip.start, clip.duration);
      snap_points_.push_back({clip.start, key++, owner});
      snap_points_.push_back({end, key++, owner});
      for (const std::int32_t beat : clip.beats) snap_points_.push_back({beat, key++, owner});
      edges_.push_back({clip.start, edge_key++, owner});
      edges_.push_back({end, edge_key++, owner});
      ++owner;
    }
  }
  const auto by_frame = [](const Candidate& a, const Candidate& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.key < b.key;
  };
  std::sort(snap_points_.begin(), snap_points_.end(), by_frame);
  std::sort(edges_.begin(), edges_.end(), by_frame);
}

std::span<const std::uint32_t> TimelineIndex::spans_of(std::string_view clip_id) const {
  const auto [lo, hi] = std::equal_range(ids_.begin(), ids_.end(), clip_id);
  return std::span<const std::uint32_t>(id_spans_).subspan(
      static_cast<std::size_t>(lo - ids_.begin()), static_cast<std::size_t>(hi - lo));
}

const ClipSpan* TimelineIndex::first(std::string_view clip_id) const {
  const auto spans = spans_of(clip_id);
  return spans.empty() ? nullptr : &spans_[spans.front()];
}

std::span<const std::uint32_t> TimelineIndex::linked(std::string_view link) const {
  const auto it = by_link_.find(link);
  if (it == by_link_.end()) return {};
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
  const auto found =
      snap_over(snap_points_, skipped, start, sat_add(start, length), threshold, playhead);
  if (!found) return none;
  return ui::SnapResult{
      .frame = found->candidate,
      .start = found->second ? sat_sub(found->candidate, length) : found->candidate,
      .snapped = true};
}

std::optional<std::uint32_t> TimelineIndex::first_ending_after(std::size_t row,
                                                               std::int64_t from) const {
  const Row& r = rows_[row];
  if (!r.in_order) return std::nullopt;
  return row_begin_[row] +
         static_cast<std::uint32_t>(std::upper_bound(r.reach.begin(), r.reach.end(), from) -
                                    r.reach.begin());
}

}  // namespace tarvane::shell
