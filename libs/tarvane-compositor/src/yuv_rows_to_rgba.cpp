#include "yuv_rows_to_rgba.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "yuv_pixel.hpp"

namespace tarvane::compositor {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are packed as little-endian words");

// Chroma filtering follows the sample grid: pixel 2i lies a quarter sample
// before chroma sample i and pixel 2i + 1 a quarter after (weights 3/4 and
// 1/4, or 192 and 64 of 256), likewise for rows; edges are clamped. Each of
// the two steps (across, then down) is rounded to 8 bits, as a CPU device
// filters 8-bit textures. All sums stay below 2^16.
inline std::uint16_t mix(std::uint16_t near, std::uint16_t far, std::uint16_t near_weight) {
  return static_cast<std::uint16_t>((near * near_weight + far * (256 - near_weight) + 128) >> 8);
}

// One chroma row filtered across: a value for every pixel of a luma row.
// Inlined into the conversion, so that it is built for the same processor.
[[gnu::always_inline]] inline void filter_across(const std::uint8_t* row, std::uint32_t cw, std::uint16_t* out,
                   std::uint16_t* before, std::uint16_t* after) {
  before[0] = row[0];
  for (std::uint32_t i = 1; i < cw; ++i) before[i] = mix(row[i], row[i - 1], 192);
  for (std::uint32_t i = 0; i + 1 < cw; ++i) after[i] = mix(row[i], row[i + 1], 192);
  after[cw - 1] = row[cw - 1];
  for (std::uint32_t i = 0; i < cw; ++i) {
    out[2 * i] = before[i];
    out[2 * i + 1] = after[i];
  }
}

// The rows of one plane filtered across, computed when first asked for and
// kept for the next luma row (which needs one of the same two chroma rows).
class FilteredRows {
 public:
  FilteredRows(const std::vector<std::uint8_t>& plane, std::uint32_t stride, std::uint32_t width)
      : plane_(plane),
        stride_(stride),
        cw_(width / 2),
        rows_{std::vector<std::uint16_t>(width), std::vector<std::uint16_t>(width)},
        before_(width / 2),
        after_(width / 2) {}

  [[gnu::always_inline]] const std::uint16_t* row(std::uint32_t j) {
    for (int k = 0; k < 2; ++k) {
      if (index_[k] == static_cast<std::int64_t>(j)) return rows_[k].data();
    }
    const int k = next_;
    next_ ^= 1;
    index_[k] = j;
    filter_across(plane_.data() + static_cast<std::size_t>(j) * stride_, cw_, rows_[k].data(),
                  before_.data(), after_.data());
    return rows_[k].data();
  }

 private:
  const std::vector<std::uint8_t>& plane_;
  std::uint32_t stride_;
  std::uint32_t cw_;
  std::vector<std::uint16_t> rows_[2];
  std::vector<std::uint16_t> before_;
  std::vector<std::uint16_t> after_;
  std::int64_t index_[2] = {-1, -1};
  int next_ = 0;
};

}  // namespace

// Built for AVX2 as well (chosen when the processor has it): the arithmetic
// is 32-bit, which the baseline instruction set multiplies slowly.
__attribute__((target_clones("avx2", "default"))) void yuv420p_rows_to_rgba(
    const Yuv420p& picture, std::uint8_t* rgba, std::size_t stride, std::uint32_t row_begin,
    std::uint32_t row_end, Hidden hidden) {
  const std::uint32_t w = picture.width;
  const std::uint32_t ch = picture.height / 2;
  FilteredRows u_rows(picture.u, picture.u_stride, w);
  FilteredRows v_rows(picture.v, picture.v_stride, w);
  std::vector<std::uint16_t> us(w);
  std::vector<std::uint16_t> vs(w);
  std::vector<std::uint32_t> pixels(w);
  hidden.x1 = std::min(hidden.x1, w);
  hidden.x0 = std::min(hidden.x0, hidden.x1);
  for (std::uint32_t y = row_begin; y < row_end; ++y) {
    // The columns drawn: one run, or the two beside the hidden ones.
    std::uint32_t runs[2][2] = {{0, w}, {w, w}};
    if (y >= hidden.y0 && y < hidden.y1 && hidden.x0 < hidden.x1) {
      runs[0][1] = hidden.x0;
      runs[1][0] = hidden.x1;
    }
    const std::uint32_t j = y / 2;
    const std::uint32_t upper = (y % 2 == 0) ? (j == 0 ? 0 : j - 1) : j;
    const std::uint32_t lower = (y % 2 == 0) ? j : std::min(j + 1, ch - 1);
    // Weight of the upper row: 1/4 for an even luma row, 3/4 for an odd one.
    const std::uint16_t up = (y % 2 == 0) ? 64 : 192;
    const std::uint16_t* ua = u_rows.row(upper);
    const std::uint16_t* ub = u_rows.row(lower);
    const std::uint16_t* va = v_rows.row(upper);
    const std::uint16_t* vb = v_rows.row(lower);
    const std::uint8_t* luma = picture.y.data() + static_cast<std::size_t>(y) * picture.y_stride;
    for (const auto& run : runs) {
      const std::uint32_t begin = run[0];
      const std::uint32_t end = run[1];
      if (begin >= end) continue;
      for (std::uint32_t x = begin; x < end; ++x) {
        us[x] = mix(ua[x], ub[x], up);
        vs[x] = mix(va[x], vb[x], up);
      }
      if (!picture.full_range) {
        for (std::uint32_t x = begin; x < end; ++x) pixels[x] = limited_range_pixel(luma[x], us[x], vs[x]);
      } else {
        for (std::uint32_t x = begin; x < end; ++x) pixels[x] = full_range_pixel(luma[x], us[x], vs[x]);
      }
      // Little-endian words: bytes R, G, B, A in memory order.
      std::memcpy(rgba + static_cast<std::size_t>(y) * stride + std::size_t{begin} * 4, pixels.data() + begin,
                  std::size_t{end - begin} * 4);
    }
  }
}

}  // namespace tarvane::compositor
