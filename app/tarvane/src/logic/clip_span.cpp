// A timeline's clips as snapping and selection work on them.

#include "logic/clip_span.hpp"

#include <algorithm>

#include "logic/saturating.hpp"

namespace tarvane::shell {

std::int32_t ClipSpan::end() const { return sat_add(start, duration); }

void append_spans(const ui::TrackRow& track, std::int32_t row, std::vector<ClipSpan>& out) {
  for (const auto& clip : track.clips) {
    out.push_back(ClipSpan{
        .track_id = track.id,
        .clip_id = clip.id,
        .link = clip.link,
        .track_index = row,
        .color = track.color,
        .start = clip.start,
        .duration = clip.duration,
        .kind = track.kind,
        .locked = track.locked,
    });
  }
}

std::optional<std::int32_t> main_track_row(const ui::TimelineView& timeline) {
  const auto rows = std::min<std::size_t>(timeline.tracks.size(), kI32Max);
  for (std::size_t i = 0; i < rows; ++i) {
    const ui::TrackRow& track = timeline.tracks[i];
    if (track.main_lane && track.kind == ui::kTrackKindVideo) return static_cast<std::int32_t>(i);
  }
  return std::nullopt;
}

const ui::TrackRow* track_at(const ui::TimelineView& timeline, std::int64_t row) {
  if (row < 0 || static_cast<std::uint64_t>(row) >= timeline.tracks.size()) return nullptr;
  return &timeline.tracks[static_cast<std::size_t>(row)];
}

bool contains_text(std::span<const std::string> ids, std::string_view id) {
  return std::ranges::any_of(ids, [&](const std::string& s) { return s == id; });
}

IdSet id_set(std::span<const std::string> ids) { return IdSet(ids.begin(), ids.end()); }

void sort_by_row_then_start(std::vector<ClipSpan>& spans) {
  std::ranges::stable_sort(spans, [](const ClipSpan& a, const ClipSpan& b) {
    if (a.track_index != b.track_index) return a.track_index < b.track_index;
    return a.start < b.start;
  });
}

}  // namespace tarvane::shell
