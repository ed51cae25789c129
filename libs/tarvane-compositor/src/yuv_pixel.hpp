#pragma once
// One pixel from 8-bit samples of either matrix, as the YUV layer shader
// computes it, rounded to the nearest level: a little-endian word holding R,
// G, B and an alpha of 255 in memory order.

#include <algorithm>
#include <cstdint>

#include "tarvane/compositor/layer.hpp"

namespace tarvane::compositor {

// The chroma terms of Y'CbCr to R'G'B' (Cb, Cr centred on 0):
// R = Y + rv Cr, G = Y - gu Cb - gv Cr, B = Y + bu Cb. Limited range in the
// usual 8-bit integer form, 1/256 a unit with luma scaled by 298 after 16 is
// taken off; full range as fractions of one level. The shader has the same.
struct LimitedChroma {
  int rv, gu, gv, bu;
};
struct FullChroma {
  float rv, gu, gv, bu;
};

constexpr LimitedChroma limited_chroma(YuvMatrix matrix) {
  return matrix == YuvMatrix::Bt709 ? LimitedChroma{459, 55, 136, 541} : LimitedChroma{409, 100, 208, 516};
}
constexpr FullChroma full_chroma(YuvMatrix matrix) {
  return matrix == YuvMatrix::Bt709 ? FullChroma{1.5748F, 0.187324F, 0.468124F, 1.8556F}
                                    : FullChroma{1.402F, 0.344136F, 0.714136F, 1.772F};
}

inline std::uint32_t clamp_byte(int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); }

// Limited range: (298 (y - 16) + 459 v + 256) / 256 and so on for BT.709, rounded.
inline std::uint32_t limited_range_pixel(const LimitedChroma& k, int luma, int cb, int cr) {
  const int yy = 298 * (luma - 16) + 256;
  const int u = cb - 128;
  const int v = cr - 128;
  return clamp_byte((yy + k.rv * v) >> 8) | clamp_byte((yy - k.gu * u - k.gv * v) >> 8) << 8 |
         clamp_byte((yy + k.bu * u) >> 8) << 16 | 0xFF000000U;
}

inline std::uint32_t full_range_pixel(const FullChroma& k, int luma, int cb, int cr) {
  const auto byte = [](float c) { return static_cast<std::uint32_t>(std::clamp(c, 0.0F, 255.0F) + 0.5F); };
  const auto yy = static_cast<float>(luma);
  const auto u = static_cast<float>(cb) - 128.0F;
  const auto v = static_cast<float>(cr) - 128.0F;
  return byte(yy + k.rv * v) | byte(yy - k.gu * u - k.gv * v) << 8 | byte(yy + k.bu * u) << 16 | 0xFF000000U;
}

}  // namespace tarvane::compositor
