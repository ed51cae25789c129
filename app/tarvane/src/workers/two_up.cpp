// Two pictures side by side in one player frame.

#include "workers/two_up.hpp"

#include <cstddef>

namespace tarvane::workers {

namespace {

// The mean of the 2 × 2 pixels of `frame` that output pixel (x, y) of a
// picture of `width` × `height` at half of `frame`'s scale covers, channel
// `c`; a frame of another size is sampled at the matching place.
std::uint8_t sample(const engine::PreviewFrame& frame, std::uint32_t width, std::uint32_t height, std::uint32_t x,
                    std::uint32_t y, std::uint32_t c) {
  unsigned sum = 0;
  for (std::uint32_t dy = 0; dy < 2; ++dy) {
    for (std::uint32_t dx = 0; dx < 2; ++dx) {
      const std::uint64_t sx = (static_cast<std::uint64_t>(2 * x + dx) * frame.width) / (2 * width);
      const std::uint64_t sy = (static_cast<std::uint64_t>(2 * y + dy) * frame.height) / (2 * height);
      sum += frame.rgba[(sy * frame.width + sx) * 4 + c];
    }
  }
  return static_cast<std::uint8_t>((sum + 2) / 4);
}

bool usable(const engine::PreviewFrame& f) {
  return f.width > 0 && f.height > 0 && f.rgba.size() >= static_cast<std::size_t>(f.width) * f.height * 4;
}

}  // namespace

engine::PreviewFrame two_up(const engine::PreviewFrame& left, const engine::PreviewFrame& right) {
  engine::PreviewFrame out;
  if (!usable(left)) return out;
  out.width = left.width;
  out.height = left.height;
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  const std::uint32_t half_w = out.width / 2;
  const std::uint32_t half_h = out.height / 2;
  const std::uint32_t top = (out.height - half_h) / 2;
  const auto place = [&](const engine::PreviewFrame& picture, std::uint32_t x0) {
    if (!usable(picture) || half_w == 0 || half_h == 0) return;
    for (std::uint32_t y = 0; y < half_h; ++y) {
      for (std::uint32_t x = 0; x < half_w; ++x) {
        std::uint8_t* at = &out.rgba[((static_cast<std::size_t>(top) + y) * out.width + x0 + x) * 4];
        for (std::uint32_t c = 0; c < 3; ++c) at[c] = sample(picture, half_w, half_h, x, y, c);
      }
    }
  };
  place(left, 0);
  place(right, half_w);
  return out;
}

}  // namespace tarvane::workers
