#pragma once

#include <array>
#include <cstdint>

namespace tarvane::compositor {

// The canvas of one frame call. The background is always drawn opaque, so every
// read-back pixel has alpha 255.
struct CanvasSpec {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::array<std::uint8_t, 3> background{};  // red, green, blue
};

}  // namespace tarvane::compositor
