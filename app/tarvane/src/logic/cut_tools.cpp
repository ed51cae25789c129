// The clip across a cut, for the edit-point tools.

#include "logic/cut_tools.hpp"

#include <algorithm>
#include <vector>

#include "logic/saturating.hpp"

namespace tarvane::shell {

std::string touching_clip(const TimelineIndex& index, std::string_view track_id, std::string_view clip_id,
                          bool after) {
  for (const std::uint32_t i : index.spans_of(clip_id)) {
    const ClipSpan& pressed = index.span(i);
    if (pressed.track_id != track_id) continue;
    const std::int64_t edge = after ? pressed.end() : pressed.start;
    std::string found;
    index.for_each_near(static_cast<std::size_t>(pressed.track_index), edge - 1, edge + 1,
                        [&](std::uint32_t j) {
                          const ClipSpan& other = index.span(j);
                          if (!found.empty() || other.clip_id == clip_id) return;
                          if ((after && other.start == edge) || (!after && other.end() == edge))
                            found = other.clip_id;
                        });
    return found;
  }
  return {};
}

ui::SnapResult snap_cut_edit(const TimelineIndex& index, std::string_view kind, std::string_view track_id,
                             std::string_view clip_id, std::string_view other_id, std::int32_t at,
                             std::int32_t length, std::int32_t delta, std::int32_t threshold, std::int32_t playhead,
                             bool linkage) {
  const std::int32_t moved = sat_add(at, delta);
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
  return index.snap(skip, moved, kind == "roll" ? 0 : length, threshold, playhead);
}

}  // namespace tarvane::shell
