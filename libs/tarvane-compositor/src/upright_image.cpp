#include "upright_image.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "placement.hpp"
#include "vector_kernels.hpp"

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

// `times` on sixteen 16-bit lanes at once: every sum stays below 2^16.
__attribute__((target("avx2"))) __m256i times_words(__m256i a, __m256i b) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Four texels over four pixels, as 16-bit channels: the colour by the
// texel's alpha, the alpha "over". The alpha channel takes the texel's alpha
// times 255, which is the alpha itself, and a transparent texel leaves the
// pixel as it was (its channels times 255, over nothing).
__attribute__((target("avx2"))) __m256i over_words(__m256i texels, __m256i pixels) {
  const __m256i full = _mm256_set1_epi16(255);
  // Each pixel's alpha (its fourth word) in all four of its words.
  const __m256i alpha_words =
      _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6,
                       7, 14, 15, 14, 15, 14, 15, 14, 15);
  const __m256i alpha = _mm256_shuffle_epi8(texels, alpha_words);
  const __m256i ink = _mm256_blend_epi16(alpha, full, 0x88);
  return _mm256_add_epi16(times_words(texels, ink),
                          times_words(pixels, _mm256_sub_epi16(full, alpha)));
}

// The texels [0, count) of one row over its pixels, eight at a time, as the
// scalar loop in upright_image_rows blends each; eight transparent texels
// are passed over. Returns the texels done (a multiple of 8).
__attribute__((target("avx2"))) std::uint32_t over_pixels_avx2(const std::uint8_t* src,
                                                               std::uint8_t* dst,
                                                               std::uint32_t count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000U));
  std::uint32_t x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i texels =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + std::size_t{x} * 4));
    if (_mm256_testz_si256(texels, alphas)) continue;
    auto* at = reinterpret_cast<__m256i*>(dst + std::size_t{x} * 4);
    const __m256i pixels = _mm256_loadu_si256(at);
    const __m256i low =
        over_words(_mm256_unpacklo_epi8(texels, zero), _mm256_unpacklo_epi8(pixels, zero));
    const __m256i high =
        over_words(_mm256_unpackhi_epi8(texels, zero), _mm256_unpackhi_epi8(pixels, zero));
    // Sums above 255 are clamped, as the scalar loop clamps them.
    _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
  }
  return x;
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
  const bool vectors = avx2_kernels();
  for (std::uint32_t y = begin; y < end; ++y) {
    const std::uint8_t* src =
        texels + (static_cast<std::size_t>(y - placed.top) * image.width + (placed.x0 - placed.left)) * 4;
    std::uint8_t* dst = rgba + static_cast<std::size_t>(y - row_begin) * stride + std::size_t{placed.x0} * 4;
    const std::uint32_t done = vectors ? over_pixels_avx2(src, dst, placed.x1 - placed.x0) : 0;
    src += std::size_t{done} * 4;
    dst += std::size_t{done} * 4;
    for (std::uint32_t x = placed.x0 + done; x < placed.x1; ++x, src += 4, dst += 4) {
      const std::uint32_t a = src[3];
      if (a == 0) continue;
      const std::uint32_t rest = 255 - a;
      for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(times(src[c], a) + times(dst[c], rest), 255));
      dst[3] = static_cast<std::uint8_t>(std::min<std::uint32_t>(a + times(dst[3], rest), 255));
    }
  }
}

}  // namespace tarvane::compositor
