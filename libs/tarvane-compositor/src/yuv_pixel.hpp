#pragma once
// One BT.601 pixel from 8-bit samples, as the YUV layer shader computes it,
// rounded to the nearest level: a little-endian word holding R, G, B and an
// alpha of 255 in memory order.

#include <algorithm>
#include <cstdint>

namespace tarvane::compositor {

inline std::uint32_t clamp_byte(int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); }

// Limited range: (298 y + 409 v + 128) / 256 and so on, rounded.
inline std::uint32_t limited_range_pixel(int luma, int cb, int cr) {
  const int yy = 298 * (luma - 16) + 256;
  const int u = cb - 128;
  const int v = cr - 128;
  return clamp_byte((yy + 409 * v) >> 8) | clamp_byte((yy - 100 * u - 208 * v) >> 8) << 8 |
         clamp_byte((yy + 516 * u) >> 8) << 16 | 0xFF000000U;
}

inline std::uint32_t full_range_pixel(int luma, int cb, int cr) {
  const auto byte = [](float c) { return static_cast<std::uint32_t>(std::clamp(c, 0.0F, 255.0F) + 0.5F); };
  const auto yy = static_cast<float>(luma);
  const auto u = static_cast<float>(cb) - 128.0F;
  const auto v = static_cast<float>(cr) - 128.0F;
  return byte(yy + 1.402F * v) | byte(yy - 0.344136F * u - 0.714136F * v) << 8 | byte(yy + 1.772F * u) << 16 |
         0xFF000000U;
}

}  // namespace tarvane::compositor
