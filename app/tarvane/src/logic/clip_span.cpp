// The flat list of a timeline's clips that snapping and selection work on.

#include "logic/clip_span.hpp"

#include <algorithm>

#include "logic/saturating.hpp"

namespace tarvane::shell {

std::int32_t ClipSpan::end() const { return sat_add(start, duration); }

std::vector<ClipSpan> build_spans(const ui::TimelineView& timeline) {
  std::vector<ClipSpan> spans;
  std::size_t count = 0;
  for (const auto& track : timeline.tracks) count += track.clips.size();
  spans.reserve(count);
  std::int32_t row = 0;
  for (const auto& track : timeline.tracks) {
    for (const auto& clip : track.clips) {
      spans.push_back(ClipSpan{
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
    if (row == kI32Max) break;
    ++row;
  }
  return spans;
}

std::optional<std::int32_t> main_track_row(const ui::TimelineView& timeline) {
  std::optional<std::int32_t> main;
  const auto rows = std::min<std::size_t>(timeline.tracks.size(), kI32Max);
  for (std::size_t i = 0; i < rows; ++i) {
    if (timeline.tracks[i].kind == ui::kTrackKindVideo) main = static_cast<std::int32_t>(i);
  }
  return main;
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
