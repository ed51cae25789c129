#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "rgba_rows_to_yuv.hpp"
#include "tarvane/compositor/yuv420_planes.hpp"

namespace tarvane::compositor {

Yuv420Planes legacy_rgba_to_yuv420p(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                    std::uint32_t height) {
  Yuv420Planes out;
  out.width = width;
  out.height = height;
  const std::size_t w = width;
  const std::size_t h = height;
  out.y.assign(w * h, 0);
  out.u.assign((w / 2) * (h / 2), 0);
  out.v.assign((w / 2) * (h / 2), 0);
  const std::size_t row = w * 4;
  if (rgba.size() >= row * h) {
    rgba_rows_to_yuv420p(rgba.data(), row, 0, height, out);
    return out;
  }
  // A short list: the missing pixels count as black rather than being read
  // past the end.
  std::vector<std::uint8_t> padded(row * h, 0);
  std::copy(rgba.begin(), rgba.end(), padded.begin());
  rgba_rows_to_yuv420p(padded.data(), row, 0, height, out);
  return out;
}

}  // namespace tarvane::compositor
