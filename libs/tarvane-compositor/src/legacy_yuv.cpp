#include <cstddef>
#include <cstdint>

#include "tarvane/compositor/yuv420_planes.hpp"

namespace tarvane::compositor {
namespace {

// Right shift of a possibly negative sum: floor division by 256.
constexpr int floor_shift8(int v) { return v >> 8; }

}  // namespace

Yuv420Planes legacy_rgba_to_yuv420p(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                    std::uint32_t height) {
  Yuv420Planes out;
  out.width = width;
  out.height = height;
  const std::size_t w = width;
  const std::size_t h = height;
  const std::size_t cw = w / 2;
  const std::size_t ch = h / 2;
  out.y.assign(w * h, 0);
  out.u.assign(cw * ch, 0);
  out.v.assign(cw * ch, 0);

  // Pixels beyond a short input read as black rather than past the list.
  const auto px = [&](std::size_t x, std::size_t y, std::size_t c) -> int {
    const std::size_t i = (y * w + x) * 4 + c;
    return i < rgba.size() ? rgba[i] : 0;
  };

  for (std::size_t y = 0; y < h; ++y) {
    std::uint8_t* row = out.y.data() + y * w;
    const std::size_t row_start = y * w * 4;
    if (row_start + w * 4 <= rgba.size()) {
      const std::uint8_t* src = rgba.data() + row_start;
      for (std::size_t x = 0; x < w; ++x, src += 4) {
        row[x] = static_cast<std::uint8_t>(
            floor_shift8(66 * src[0] + 129 * src[1] + 25 * src[2] + 128) + 16);
      }
    } else {
      for (std::size_t x = 0; x < w; ++x) {
        row[x] = static_cast<std::uint8_t>(
            floor_shift8(66 * px(x, y, 0) + 129 * px(x, y, 1) + 25 * px(x, y, 2) + 128) + 16);
      }
    }
  }

  for (std::size_t j = 0; j < ch; ++j) {
    for (std::size_t i = 0; i < cw; ++i) {
      int avg[3];
      for (std::size_t c = 0; c < 3; ++c) {
        avg[c] = (px(2 * i, 2 * j, c) + px(2 * i + 1, 2 * j, c) + px(2 * i, 2 * j + 1, c) +
                  px(2 * i + 1, 2 * j + 1, c)) >>
                 2;
      }
      const int r = avg[0];
      const int g = avg[1];
      const int b = avg[2];
      out.u[j * cw + i] =
          static_cast<std::uint8_t>(floor_shift8(-38 * r - 74 * g + 112 * b + 128) + 128);
      out.v[j * cw + i] =
          static_cast<std::uint8_t>(floor_shift8(112 * r - 94 * g - 18 * b + 128) + 128);
    }
  }
  return out;
}

}  // namespace tarvane::compositor
