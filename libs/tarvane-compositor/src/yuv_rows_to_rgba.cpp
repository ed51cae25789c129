#include "yuv_rows_to_rgba.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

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
void filter_across(const std::uint8_t* row, std::uint32_t cw, std::uint16_t* out,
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

  const std::uint16_t* row(std::uint32_t j) {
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

inline std::uint32_t clamp_byte(int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); }

}  // namespace

// Built for AVX2 as well (chosen when the processor has it): the arithmetic
// is 32-bit, which the baseline instruction set multiplies slowly.
__attribute__((target_clones("avx2", "default"))) void yuv420p_rows_to_rgba(
    const Yuv420p& picture, std::uint8_t* rgba, std::size_t stride, std::uint32_t row_begin,
    std::uint32_t row_end) {
  const std::uint32_t w = picture.width;
  const std::uint32_t ch = picture.height / 2;
  FilteredRows u_rows(picture.u, picture.u_stride, w);
  FilteredRows v_rows(picture.v, picture.v_stride, w);
  std::vector<std::uint16_t> us(w);
  std::vector<std::uint16_t> vs(w);
  std::vector<std::uint32_t> pixels(w);
  for (std::uint32_t y = row_begin; y < row_end; ++y) {
    const std::uint32_t j = y / 2;
    const std::uint32_t upper = (y % 2 == 0) ? (j == 0 ? 0 : j - 1) : j;
    const std::uint32_t lower = (y % 2 == 0) ? j : std::min(j + 1, ch - 1);
    // Weight of the upper row: 1/4 for an even luma row, 3/4 for an odd one.
    const std::uint16_t up = (y % 2 == 0) ? 64 : 192;
    {
      const std::uint16_t* ua = u_rows.row(upper);
      const std::uint16_t* ub = u_rows.row(lower);
      const std::uint16_t* va = v_rows.row(upper);
      const std::uint16_t* vb = v_rows.row(lower);
      for (std::uint32_t x = 0; x < w; ++x) {
        us[x] = mix(ua[x], ub[x], up);
        vs[x] = mix(va[x], vb[x], up);
      }
    }
    const std::uint8_t* luma = picture.y.data() + static_cast<std::size_t>(y) * picture.y_stride;
    if (!picture.full_range) {
      // (298 y + 409 v + 128) / 256 and so on, rounded to the nearest level.
      for (std::uint32_t x = 0; x < w; ++x) {
        const int yy = 298 * (luma[x] - 16) + 256;
        const int u = us[x] - 128;
        const int v = vs[x] - 128;
        pixels[x] = clamp_byte((yy + 409 * v) >> 8) | clamp_byte((yy - 100 * u - 208 * v) >> 8) << 8 |
                    clamp_byte((yy + 516 * u) >> 8) << 16 | 0xFF000000U;
      }
    } else {
      const auto byte = [](float c) {
        return static_cast<std::uint32_t>(std::clamp(c, 0.0F, 255.0F) + 0.5F);
      };
      for (std::uint32_t x = 0; x < w; ++x) {
        const float yy = luma[x];
        const float u = static_cast<float>(us[x]) - 128.0F;
        const float v = static_cast<float>(vs[x]) - 128.0F;
        pixels[x] = byte(yy + 1.402F * v) | byte(yy - 0.344136F * u - 0.714136F * v) << 8 |
                    byte(yy + 1.772F * u) << 16 | 0xFF000000U;
      }
    }
    // Little-endian words: bytes R, G, B, A in memory order.
    std::memcpy(rgba + static_cast<std::size_t>(y) * stride, pixels.data(), std::size_t{w} * 4);
  }
}

}  // namespace tarvane::compositor
