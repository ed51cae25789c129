// Every angle of a multicam clip in one player frame.

#include "workers/angle_grid.hpp"

#include <algorithm>
#include <cmath>

namespace tarvane::workers {

namespace {

// Scales each angle's picture into its cell of a square grid, on an opaque black frame the size of
// the first usable picture. A frame counts as usable only if its buffer holds four bytes for each
// pixel, which keeps the sampling loops inside it.
bool usable(const engine::PreviewFrame& f) {
  return f.width > 0 && f.height > 0 && f.rgba.size() >= static_cast<std::size_t>(f.width) * f.height * 4;
}

// The outline's colour and width: thick enough to see at the smallest player.
constexpr std::uint8_t kOutline[3] = {255, 200, 0};

}  // namespace

engine::PreviewFrame angle_grid(const std::vector<engine::PreviewFrame>& angles, std::size_t active) {
  engine::PreviewFrame out;
  const auto first = std::find_if(angles.begin(), angles.end(), usable);
  if (first == angles.end()) return out;
  out.width = first->width;
  out.height = first->height;
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  // Alpha is set once here; the loops below write only the three colour bytes.
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;

  // Rounded up: 2 angles give side 2, and 5 give 3. A usable frame was found, so side is at least
  // 1.
  const auto side = static_cast<std::uint32_t>(std::ceil(std::sqrt(static_cast<double>(angles.size()))));
  const std::uint32_t cell_w = out.width / side;
  const std::uint32_t cell_h = out.height / side;
  if (cell_w == 0 || cell_h == 0) return out;
  const std::uint32_t rows = static_cast<std::uint32_t>((angles.size() + side - 1) / side);
  // Centres the filled rows: two angles at height 1080 have one row of 540, so top is 270.
  const std::uint32_t top = (out.height - rows * cell_h) / 2;
  const std::uint32_t left = (out.width - side * cell_w) / 2;
  // 12 pixels at height 1080, never under 2.
  const std::uint32_t border = std::max<std::uint32_t>(2, out.height / 90);

  for (std::size_t i = 0; i < angles.size(); ++i) {
    const std::uint32_t x0 = left + static_cast<std::uint32_t>(i % side) * cell_w;
    const std::uint32_t y0 = top + static_cast<std::uint32_t>(i / side) * cell_h;
    const engine::PreviewFrame& picture = angles[i];
    for (std::uint32_t y = 0; y < cell_h; ++y) {
      for (std::uint32_t x = 0; x < cell_w; ++x) {
        std::uint8_t* at = &out.rgba[((static_cast<std::size_t>(y0) + y) * out.width + x0 + x) * 4];
        const bool edge = i == active && (x < border || y < border || x >= cell_w - border || y >= cell_h - border);
        if (edge) {
          std::copy(std::begin(kOutline), std::end(kOutline), at);
          continue;
        }
        // Tested after the outline, so an active angle without a picture is still outlined.
        if (!usable(picture)) continue;
        // The mean of the source pixels the cell pixel covers (a box filter).
        const std::uint64_t sx0 = static_cast<std::uint64_t>(x) * picture.width / cell_w;
        const std::uint64_t sy0 = static_cast<std::uint64_t>(y) * picture.height / cell_h;
        // At least one source pixel, even when the picture is smaller than the cell; otherwise n
        // could be 0 and the division below would fail.
        const std::uint64_t sx1 = std::max(sx0 + 1, static_cast<std::uint64_t>(x + 1) * picture.width / cell_w);
        const std::uint64_t sy1 = std::max(sy0 + 1, static_cast<std::uint64_t>(y + 1) * picture.height / cell_h);
        unsigned sum[3] = {0, 0, 0};
        for (std::uint64_t sy = sy0; sy < sy1; ++sy) {
          for (std::uint64_t sx = sx0; sx < sx1; ++sx) {
            const std::uint8_t* p = &picture.rgba[(sy * picture.width + sx) * 4];
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
          }
        }
        const auto n = static_cast<unsigned>((sx1 - sx0) * (sy1 - sy0));
        // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
        for (int c = 0; c < 3; ++c) at[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
      }
    }
  }
  return out;
}

}  // namespace tarvane::workers
