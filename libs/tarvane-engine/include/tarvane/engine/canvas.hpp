#pragma once
// Canvas and preview sizes.

#include <cstdint>
#include <utility>

#include "tarvane/models/project.hpp"

namespace tarvane::engine {

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The largest media width and height on Video tracks (still images and
// missing media don't count; 1920x1080 without any), shaped by the canvas
// aspect and rounded up to even sides. Saturates rather than overflowing for
// absurd media sizes.
[[nodiscard]] Size canvas_size(const models::Project& project);

// At most 720 pixels high, both sides even: 1920x1080 -> 1280x720,
// 1080x1920 -> 406x720, 853x479 -> 854x480.
[[nodiscard]] Size preview_size(Size canvas);

}  // namespace tarvane::engine
