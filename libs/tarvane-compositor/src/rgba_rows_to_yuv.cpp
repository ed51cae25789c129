#include "rgba_rows_to_yuv.hpp"

#include <algorithm>

namespace tarvane::compositor {
namespace {

inline std::uint8_t luma(const std::uint8_t* p) { return export_luma(p[0], p[1], p[2]); }

void luma_row(const std::uint8_t* src, std::uint32_t width, std::uint8_t* dst) {
  for (std::uint32_t x = 0; x < width; ++x) dst[x] = luma(src + 4 * static_cast<std::size_t>(x));
}

}  // namespace

// Built for AVX2 as well (chosen when the processor has it): the arithmetic
// is 32-bit, which the baseline instruction set multiplies slowly.
__attribute__((target_clones("avx2", "default"))) void rgba_rows_to_yuv420p(
    const std::uint8_t* rgba, std::size_t stride, std::uint32_t row_begin, std::uint32_t row_end,
    const YuvSamples& out, std::uint32_t x_begin, std::uint32_t x_end) {
  const std::uint32_t w = out.width;
  const std::uint32_t h = out.height;
  const std::size_t cw = w / 2;
  if (row_end > h) row_end = h;
  const std::uint32_t x1 = std::min(x_end, w);
  const std::uint32_t x0 = std::min(x_begin, x1);
  const std::size_t c1 = std::min<std::size_t>(x1 / 2, cw);
  for (std::uint32_t r = row_begin; r < row_end; r += 2) {
    const std::uint8_t* a = rgba + (r - row_begin) * stride;
    luma_row(a + std::size_t{x0} * 4, x1 - x0, out.y + static_cast<std::size_t>(r) * w + x0);
    if (r + 1 >= h) break;  // a last odd row: luma only
    const std::uint8_t* b = a + stride;
    luma_row(b + std::size_t{x0} * 4, x1 - x0, out.y + static_cast<std::size_t>(r + 1) * w + x0);
    std::uint8_t* u = out.u + (r / 2) * cw;
    std::uint8_t* v = out.v + (r / 2) * cw;
    for (std::size_t i = x0 / 2; i < c1; ++i) {
      const std::uint8_t* p = a + 8 * i;
      const std::uint8_t* q = b + 8 * i;
      const int R = (p[0] + p[4] + q[0] + q[4]) >> 2;
      const int G = (p[1] + p[5] + q[1] + q[5]) >> 2;
      const int B = (p[2] + p[6] + q[2] + q[6]) >> 2;
      u[i] = export_cb(R, G, B);
      v[i] = export_cr(R, G, B);
    }
  }
}

}  // namespace tarvane::compositor
