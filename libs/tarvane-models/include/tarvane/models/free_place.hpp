#pragma once
// Where an item lands on a track that is already partly filled, and on which
// track a linked clip moved beside its partner lands: the rules that both the
// timeline's drag and drop previews and the edits themselves use, so the box
// the user sees is where the clip goes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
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

// The track, by its place from the top among `count` tracks, that a linked
// clip moved beside its partner lands on: its own (`own`) where
// `can_take(own)`, else the first from the top that can take it. A track
// can take it where it is of the clip's kind, unlocked, and touches no
// other clip at the clip's new place. None where no track can: a new track
// below all the others then takes it.
template <typename CanTake>
[[nodiscard]] std::optional<std::size_t> landing_track(std::size_t count, std::size_t own, const CanTake& can_take) {
  if (own < count && can_take(own)) return own;
  for (std::size_t row = 0; row < count; ++row) {
    if (can_take(row)) return row;
  }
  return std::nullopt;
}

}  // namespace tarvane::models
