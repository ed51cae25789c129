#pragma once
// A clip of a timeline as the snapping and selection helpers work on it;
// they list every clip with tracks top to bottom, each track's clips in
// model order.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "records/project_records.hpp"

namespace tarvane::shell {

struct ClipSpan {
  std::string track_id;
  std::string clip_id;
  std::string link;
  std::int32_t track_index = 0;
  models::Rgba color;
  std::int32_t start = 0;
  std::int32_t duration = 0;
  std::int32_t kind = 0;
  bool locked = false;

  // Half-open: [start, end()), the end saturating at the 32-bit limit.
  std::int32_t end() const;
};

// The spans of one track, the row `row` of its timeline, appended to `out`.
void append_spans(const ui::TrackRow& track, std::int32_t row, std::vector<ClipSpan>& out);

// The main track: the video row the projection marks as the main lane; none
// without one.
std::optional<std::int32_t> main_track_row(const ui::TimelineView& timeline);

// The row of a 32-bit index when it names one, else null.
const ui::TrackRow* track_at(const ui::TimelineView& timeline, std::int64_t row);

bool contains_text(std::span<const std::string> ids, std::string_view id);

// A set view of ids for membership tests in loops over every clip; it borrows
// the strings of `ids`, which must outlive it.
using IdSet = std::unordered_set<std::string_view>;
IdSet id_set(std::span<const std::string> ids);

// Spans sorted by track row and then start (stable).
void sort_by_row_then_start(std::vector<ClipSpan>& spans);

}  // namespace tarvane::shell
