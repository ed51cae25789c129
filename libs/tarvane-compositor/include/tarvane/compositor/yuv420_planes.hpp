#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarvane::compositor {

// Planar YUV 4:2:0, limited range BT.601, every plane tightly packed: `y` holds
// width × height samples, `u` and `v` (width ÷ 2) × (height ÷ 2) each, chroma
// sited at the centre of each 2 × 2 block.
struct Yuv420Planes {
  std::vector<std::uint8_t> y;
  std::vector<std::uint8_t> u;
  std::vector<std::uint8_t> v;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The CPU conversion of the export's fallback route, in integer arithmetic with
// the same coefficients as the GPU route (which may differ from it by one).
// `rgba` holds width × height tightly packed RGBA8 pixels; alpha is ignored.
// Callers pass even, non-zero sizes. For odd sizes the last column or row takes
// no part in chroma; pixels missing from a short `rgba` list count as black, so
// the conversion never reads past the list.
[[nodiscard]] Yuv420Planes legacy_rgba_to_yuv420p(std::span<const std::uint8_t> rgba,
                                                  std::uint32_t width, std::uint32_t height);

}  // namespace tarvane::compositor
