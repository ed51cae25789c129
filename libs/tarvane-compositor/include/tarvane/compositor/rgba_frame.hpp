#pragma once

#include <cstdint>
#include <vector>

namespace tarvane::compositor {

// A composited frame: width × height × 4 RGBA bytes, rows top first, no padding.
struct RgbaFrame {
  std::vector<std::uint8_t> bytes;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace tarvane::compositor
