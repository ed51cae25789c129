#include "upright_image.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "placement.hpp"

namespace tarvane::compositor {
namespace {

// The ink box of an image, found once per image: the same title is placed
// over every frame of its clip, and finding the box reads every texel.
InkBox ink_of(const Rgba& image) {
  using Pixels = std::vector<std::uint8_t>;
  static std::mutex mutex;
  static std::vector<std::pair<std::weak_ptr<const Pixels>, InkBox>> known;
  constexpr std::size_t kKnown = 8;
  {
    std::lock_guard lock(mutex);
    for (const auto& [pixels, box] : known) {
      // The same shared list (a list still held is never a gone one's).
      if (!pixels.owner_before(image.pixels) && !image.pixels.owner_before(pixels)) return box;
    }
  }
  const InkBox box = ink_box(*image.pixels, image.width, image.height);
  std::lock_guard lock(mutex);
  std::erase_if(known, [](const auto& entry) { return entry.first.expired(); });
  if (known.size() >= kKnown) known.erase(known.begin());
  known.emplace_back(image.pixels, box);
  return box;
}

// a · b / 255 rounded to nearest, for 8-bit a and b.
inline std::uint32_t times(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

std::optional<UprightImage> upright_image(const Layer& layer, std::uint32_t width, std::uint32_t height) {
  const auto* image = std::get_if<Rgba>(&layer.content);
  const LayerPlacement& p = layer.placement;
  const UvRect& uv = layer.uv_rect;
  if (image == nullptr || !image->pixels || image->width == 0 || image->height == 0 ||
      image->pixels->size() < std::size_t{image->width} * image->height * 4 || !layer.effects.empty() ||
      p.rotation != 0.0F || p.opacity != 1.0F || uv.u0 != 0.0F || uv.v0 != 0.0F || uv.u1 != 1.0F ||
      uv.v1 != 1.0F || p.size.x != static_cast<float>(image->width) ||
      p.size.y != static_cast<float>(image->height)) {
    return std::nullopt;
  }
  const double left = static_cast<double>(p.center.x) - p.size.x / 2.0;
  const double top = static_cast<double>(p.center.y) - p.size.y / 2.0;
  if (!std::isfinite(left) || !std::isfinite(top) || std::floor(left) != left || std::floor(top) != top ||
      std::abs(left) > 1e9 || std::abs(top) > 1e9) {
    return std::nullopt;
  }
  UprightImage out;
  out.image = image;
  out.left = static_cast<std::int64_t>(left);
  out.top = static_cast<std::int64_t>(top);
  const InkBox ink = ink_of(*image);
  const auto clamp_to = [](std::int64_t v, std::uint32_t limit) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, limit));
  };
  out.x0 = clamp_to(out.left + ink.x0, width);
  out.x1 = std::max(out.x0, clamp_to(out.left + ink.x1, width));
  out.y0 = clamp_to(out.top + ink.y0, height);
  out.y1 = std::max(out.y0, clamp_to(out.top + ink.y1, height));
  return out;
}

void upright_image_rows(const UprightImage& placed, std::uint8_t* rgba, std::size_t stride,
                        std::uint32_t row_begin, std::uint32_t row_end) {
  const std::uint32_t begin = std::max(row_begin, placed.y0);
  const std::uint32_t end = std::min(row_end, placed.y1);
  const Rgba& image = *placed.image;
  const std::uint8_t* texels = image.pixels->data();
  for (std::uint32_t y = begin; y < end; ++y) {
    const std::uint8_t* src =
        texels + (static_cast<std::size_t>(y - placed.top) * image.width + (placed.x0 - placed.left)) * 4;
    std::uint8_t* dst = rgba + static_cast<std::size_t>(y - row_begin) * stride + std::size_t{placed.x0} * 4;
    for (std::uint32_t x = placed.x0; x < placed.x1; ++x, src += 4, dst += 4) {
      const std::uint32_t a = src[3];
      if (a == 0) continue;
      const std::uint32_t rest = 255 - a;
      for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(times(src[c], a) + times(dst[c], rest), 255));
      dst[3] = static_cast<std::uint8_t>(std::min<std::uint32_t>(a + times(dst[3], rest), 255));
    }
  }
}

}  // namespace tarvane::compositor
