#pragma once
// The player's picture over a multicam clip: every angle's picture in a grid
// of one frame of the player's size, the angle shown outlined.
//
//   two angles           three or four          five to nine
//   +---------------+    +-------+-------+      +----+----+----+
//   |               |    |   1   |   2   |      | 1  | 2  | 3  |
//   |[ 1 ]  [ 2 ]   |    +-------+-------+      +----+----+----+
//   |               |    |   3   |  (4)  |      | ...          |
//   +---------------+    +-------+-------+      +----+----+----+
//
// Each cell keeps the frame's shape: the grid has as many rows as columns
// (the fewest that hold every angle), rows without angles left black.

#include <cstddef>
#include <vector>

#include "tarvane/engine/preview_frame.hpp"

namespace tarvane::workers {

// The grid of `angles` (an empty frame for an angle with nothing to show,
// drawn black) at the size of the first usable one, angle `active` inside a
// yellow outline. None usable gives an empty frame.
[[nodiscard]] engine::PreviewFrame angle_grid(const std::vector<engine::PreviewFrame>& angles, std::size_t active);

}  // namespace tarvane::workers
