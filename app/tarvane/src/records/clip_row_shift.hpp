#pragma once
// A clip row moved along the timeline with its clip: the rows after a ripple
// are the rows they were, moved, so whoever holds a row can move it in place
// instead of building or copying it again.

#include <cstdint>
#include <vector>

#include "records/clip_records.hpp"

namespace tarvane::ui {

// How a clip row came from an earlier one: the row stamped `from` (see
// ClipRowStamps) moved `by` ticks; `from` 0 when it was built afresh. And
// when that row was itself moved from another, the row stamped
// `earlier_from`, moved `earlier_by` ticks in all (a list kept from two
// projections ago holds it: after a ripple and its undo, say).
struct ClipRowMove {
  std::uint64_t from = 0;
  std::int64_t by = 0;
  std::uint64_t earlier_from = 0;
  std::int64_t earlier_by = 0;
};
// One per clip row of a track, in the rows' order.
using ClipRowMoves = std::vector<ClipRowMove>;

// Makes `info`, the row of a clip, the row of the same clip moved `delta`
// ticks along the timeline: only its timeline ticks (start, beats, shot
// changes, keyframes) depend on where it starts. False, `info` unchanged,
// when a tick would not be exact: one the row holds or would hold at or
// past the 32-bit range, where the row saturates.
[[nodiscard]] bool shift_clip_row(ClipInfo& info, std::int64_t delta);

// Asks the processor for what shift_clip_row will read and write of `info`:
// a long track's rows lie apart in memory, and a ripple moves them one
// after the other.
void prefetch_clip_row_ticks(const ClipInfo& info);

}  // namespace tarvane::ui
