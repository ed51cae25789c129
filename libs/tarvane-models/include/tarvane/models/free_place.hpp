#pragma once
// Where an item lands on a track that is already partly filled: the one rule
// that both the timeline's drop preview and the drop itself use, so the box
// the user sees is where the clip goes.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

#include "tarvane/models/clip_source_times.hpp"

namespace tarvane::models {

// The first start at or after `wanted` where `length` ticks touch none of
// `spans` (sorted by start): past every span it does not fit before.
[[nodiscard]] inline std::int64_t first_free_start(std::span<const TickSpan> spans, std::int64_t wanted,
                                                   std::int64_t length) {
  std::int64_t position = wanted;
  for (const TickSpan& s : spans) {
    if (position <= std::numeric_limits<std::int64_t>::max() - length && position + length <= s.start) break;
    position = std::max(position, s.end);
  }
  return position;
}

}  // namespace tarvane::models
