#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarvane::compositor {

// Planar YUV 4:2:0, limited range BT.709, every plane tightly packed: `y` holds
// width × height samples, `u` and `v` (width ÷ 2) × (height ÷ 2) each, chroma
// sited at the centre of each 2 × 2 block.
struct Yuv420Planes {
  std::vector<std::uint8_t> y;
  std::vector<std::uint8_t> u;
  std::vector<std::uint8_t> v;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The export's YUV of an R'G'B' colour in the usual 8-bit integer form of
// BT.709 limited range (Kr = 0.2126, Kb = 0.0722): Y = ((47 R + 157 G + 16 B
// + 128) >> 8) + 16, U = ((-26 R - 86 G + 112 B + 128) >> 8) + 128, V = ((112
// R - 102 G - 10 B + 128) >> 8) + 128 (>> is floor division, also for
// negative sums). The compute shader has the same coefficients.
constexpr std::uint8_t export_luma(int r, int g, int b) {
  return static_cast<std::uint8_t>(((47 * r + 157 * g + 16 * b + 128) >> 8) + 16);
}
constexpr std::uint8_t export_cb(int r, int g, int b) {
  return static_cast<std::uint8_t>(((-26 * r - 86 * g + 112 * b + 128) >> 8) + 128);
}
constexpr std::uint8_t export_cr(int r, int g, int b) {
  return static_cast<std::uint8_t>(((112 * r - 102 * g - 10 * b + 128) >> 8) + 128);
}

// The CPU conversion of the export's fallback route, in integer arithmetic with
// the same coefficients as the GPU route (which may differ from it by one).
// `rgba` holds width × height tightly packed RGBA8 pixels; alpha is ignored.
// Callers pass even, non-zero sizes. For odd sizes the last column or row takes
// no part in chroma; pixels missing from a short `rgba` list count as black, so
// the conversion never reads past the list.
[[nodiscard]] Yuv420Planes legacy_rgba_to_yuv420p(std::span<const std::uint8_t> rgba,
                                                  std::uint32_t width, std::uint32_t height);

}  // namespace tarvane::compositor
