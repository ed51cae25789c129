// The clip across a cut, for the edit-point tools.

#include "logic/cut_tools.hpp"

#include <vector>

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

}  // namespace tarvane::shell
