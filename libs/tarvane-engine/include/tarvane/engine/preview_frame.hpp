#pragma once
// The player's picture of one tick.

#include <cstdint>
#include <vector>

namespace tarvane::engine {

// Tightly packed RGBA8, rows top first: width × height × 4 bytes.
struct PreviewFrame {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace tarvane::engine
