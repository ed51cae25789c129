#pragma once
// The player's picture while an edit point is dragged: the pictures on the
// two sides of the cut side by side, each at half size, in one frame of the
// player's size.
//
//   +-----------------------+
//   |                       |
//   | [ left  ] [ right ]   |    each half-size picture centred in its half
//   |                       |
//   +-----------------------+

#include "tarvane/engine/preview_frame.hpp"

namespace tarvane::workers {

// A frame of `left`'s size, black where no picture falls, with `left` in its
// left half and `right` in its right half, each scaled to half its size
// (2 × 2 pixels averaged). A picture of another size is scaled to `left`'s
// first. An empty `left` gives an empty frame.
[[nodiscard]] engine::PreviewFrame two_up(const engine::PreviewFrame& left, const engine::PreviewFrame& right);

}  // namespace tarvane::workers
