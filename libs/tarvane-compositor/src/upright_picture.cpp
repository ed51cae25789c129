#include "upright_picture.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#include "vector_kernels.hpp"
#include "yuv_pixel.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tarvane::compositor {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are packed as little-endian words");

// The pixels along one side whose centres lie in [lo, hi), the edges taken at
// 1/256 pixel, within [0, side).
std::pair<std::uint32_t, std::uint32_t> covered(double lo, double hi, std::uint32_t side) {
  const auto first = [&](double edge) {
    const double snapped = std::nearbyint(edge * 256.0) / 256.0;
    return static_cast<std::uint32_t>(std::clamp(std::ceil(snapped - 0.5), 0.0, static_cast<double>(side)));
  };
  return {first(lo), first(hi)};
}

// Where a texture coordinate samples a plane of `texels` along one side:
// the position rounded to 1/256 texel, less half a texel. Past an edge both
// texels of the pair would be the edge texel; the pair is then the two at
// the edge with all the weight on the edge one, which gives the same value
// and keeps the second texel next to the first.
TexelPair texel_pair(float coordinate, std::uint32_t texels) {
  // Far outside the plane every position clamps to the same edge texel.
  const float position = std::clamp(coordinate * static_cast<float>(texels * 256U), -1e12F, 1e12F);
  const auto scaled = static_cast<std::int64_t>(std::nearbyint(position)) - 128;
  const std::int64_t first = scaled >> 8;
  if (texels < 2) return {0, 0, 0};
  if (first < 0) return {0, 1, 0};
  if (first >= static_cast<std::int64_t>(texels) - 1) return {texels - 2, texels - 1, 256};
  return {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(first) + 1,
          static_cast<std::uint16_t>(scaled & 255)};
}

// The samples of covered pixels [begin, end) along one side: the quad runs
// from `edge` for `length` pixels while the texture coordinate runs from
// `t0` to `t1`; luma has `luma` texels along the side and chroma `chroma`.
void sample_side(std::uint32_t begin, std::uint32_t end, double edge, double length, float t0, float t1,
                 std::uint32_t luma, std::uint32_t chroma, std::vector<TexelPair>& luma_out,
                 std::vector<TexelPair>& chroma_out) {
  luma_out.reserve(end - begin);
  chroma_out.reserve(end - begin);
  for (std::uint32_t p = begin; p < end; ++p) {
    const auto along = static_cast<float>((p + 0.5 - edge) / length);
    const float t = t0 + (t1 - t0) * along;
    luma_out.push_back(texel_pair(t, luma));
    // The chroma coordinate is scaled so that chroma stays sited with luma
    // when the last chroma sample covers a single luma sample.
    chroma_out.push_back(texel_pair(t * static_cast<float>(luma) / (2.0F * static_cast<float>(chroma)), chroma));
  }
}

inline std::uint16_t mix(int first, int second, int weight) {
  return static_cast<std::uint16_t>((first * (256 - weight) + second * weight + 128) >> 8);
}

ColumnSamples across(const std::vector<TexelPair>& pairs) {
  ColumnSamples out;
  out.first.reserve(pairs.size());
  out.weights.reserve(pairs.size());
  for (const TexelPair& pair : pairs) {
    out.first.push_back(static_cast<std::int32_t>(pair.first));
    out.weights.push_back(static_cast<std::int32_t>((256U - pair.weight) | std::uint32_t{pair.weight} << 16));
  }
  for (std::size_t c = 0; c + 8 <= pairs.size(); c += 8) {
    ColumnSamples::Block block;
    // Columns run either way along the row (a mirrored picture runs back).
    std::uint32_t start = pairs[c].first;
    std::uint32_t last = start;
    for (std::size_t k = 1; k < 8; ++k) {
      start = std::min(start, pairs[c + k].first);
      last = std::max(last, pairs[c + k].first);
    }
    if (last - start + 1 < 16) {
      block.start = static_cast<std::int32_t>(start);
      for (std::size_t k = 0; k < 8; ++k) {
        const auto at = static_cast<std::uint8_t>(pairs[c + k].first - start);
        // A 16-bit lane per column: the texel in its low byte, zero above.
        block.first[2 * k] = at;
        block.first[2 * k + 1] = 0x80;
        block.second[2 * k] = static_cast<std::uint8_t>(at + 1);
        block.second[2 * k + 1] = 0x80;
      }
    }
    out.blocks.push_back(block);
  }
  return out;
}

#if defined(__x86_64__)
// Bytes a row must hold after its last texel for `filter_across_avx2`.
constexpr std::size_t kSpareBytes = 16;

// One row filtered across, eight columns at a time: a block whose texels lie
// within 16 bytes takes them from one load, shuffled into place; another
// reads each pair of texels as one word. Either way the sums are `mix`'s,
// which stay below 2^16. `texels` must hold kSpareBytes after the row.
__attribute__((target("avx2"))) void filter_across_avx2(const std::uint8_t* texels, const ColumnSamples& columns,
                                                       std::uint16_t* out) {
  const std::size_t n = columns.first.size();
  const __m256i low_byte = _mm256_set1_epi32(0xFF);
  const __m256i second_byte = _mm256_set1_epi32(0xFF00);
  const __m256i half = _mm256_set1_epi32(128);
  const __m128i half16 = _mm_set1_epi16(128);
  std::size_t c = 0;
  for (; c + 8 <= n; c += 8) {
    const ColumnSamples::Block& block = columns.blocks[c / 8];
    if (block.start >= 0) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + block.start));
      const __m128i a = _mm_shuffle_epi8(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.first)));
      const __m128i b = _mm_shuffle_epi8(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.second)));
      const __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.weights.data() + c));
      // The packed weights, 256 - weight and weight, split into eight lanes each.
      const __m256i split = _mm256_permute4x64_epi64(
          _mm256_shuffle_epi8(weights, _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15, 0, 1,
                                                        4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15)),
          0xD8);
      const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm256_castsi256_si128(split)),
                                                      _mm_mullo_epi16(b, _mm256_extracti128_si256(split, 1))),
                                        half16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_srli_epi16(sum, 8));
      continue;
    }
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.first.data() + c));
    const __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.weights.data() + c));
    const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(texels), first, 1);
    // The first texel in the low half of each lane, the second in the high half.
    const __m256i pair = _mm256_or_si256(_mm256_and_si256(words, low_byte),
                                         _mm256_slli_epi32(_mm256_and_si256(words, second_byte), 8));
    const __m256i sum = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(pair, weights), half), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c),
                     _mm_packus_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1)));
  }
  for (; c < n; ++c) {
    const std::uint8_t* at = texels + columns.first[c];
    out[c] = mix(at[0], at[1], columns.weights[c] >> 16);
  }
}

#endif

// Two rows of one plane filtered across at the covered columns. A row stays
// kept while the next canvas row asks for it again (it often samples one of
// the same two rows).
class AcrossRows {
 public:
  AcrossRows(const std::vector<std::uint8_t>& plane, std::uint32_t stride, const std::vector<TexelPair>& columns,
             const ColumnSamples& samples, std::uint32_t texels)
      : plane_(plane),
        stride_(stride),
        columns_(columns),
        samples_(samples),
        texels_(texels),
        rows_{std::vector<std::uint16_t>(columns.size()), std::vector<std::uint16_t>(columns.size())} {}

  // Rows `first` and `second`, filtered.
  std::pair<const std::uint16_t*, const std::uint16_t*> rows(std::uint32_t first, std::uint32_t second) {
    int a = slot_of(first);
    int b = slot_of(second);
    if (a < 0) {
      a = b == 0 ? 1 : 0;
      fill(a, first);
    }
    if (b < 0) {
      b = first == second ? a : 1 - a;
      if (b != a) fill(b, second);
    }
    return {rows_[a].data(), rows_[b].data()};
  }

 private:
  int slot_of(std::uint32_t j) const {
    for (int k = 0; k < 2; ++k) {
      if (index_[k] == static_cast<std::int64_t>(j)) return k;
    }
    return -1;
  }

  void fill(int slot, std::uint32_t j) {
    index_[slot] = j;
    const std::size_t start = static_cast<std::size_t>(j) * stride_;
    const std::uint8_t* texels = plane_.data() + start;
    std::uint16_t* out = rows_[slot].data();
#if defined(__x86_64__)
    if (avx2_kernels()) {
      // Every read stays inside the plane: a row without the spare bytes
      // after its texels (the last of a tight plane) is read from a copy.
      if (start + texels_ + kSpareBytes > plane_.size()) {
        padded_.assign(texels_ + kSpareBytes, 0);
        std::memcpy(padded_.data(), texels, texels_);
        texels = padded_.data();
      }
      filter_across_avx2(texels, samples_, out);
      return;
    }
#endif
    for (std::size_t c = 0; c < columns_.size(); ++c) {
      // The second texel follows the first (or is the first in a plane one texel wide).
      const TexelPair& pair = columns_[c];
      const std::uint8_t* at = texels + pair.first;
      out[c] = mix(at[0], at[pair.second - pair.first], pair.weight);
    }
  }

  const std::vector<std::uint8_t>& plane_;
  std::uint32_t stride_;
  const std::vector<TexelPair>& columns_;
  const ColumnSamples& samples_;
  std::uint32_t texels_;  // along a row of the plane
  std::vector<std::uint8_t> padded_;
  std::vector<std::uint16_t> rows_[2];
  std::int64_t index_[2] = {-1, -1};
};

}  // namespace

std::optional<UprightPicture> upright_picture(const Layer& layer, std::uint32_t width, std::uint32_t height) {
  const auto* picture = std::get_if<Yuv420p>(&layer.content);
  const LayerPlacement& p = layer.placement;
  const UvRect& uv = layer.uv_rect;
  if (picture == nullptr || !layer.effects.empty() || p.rotation != 0.0F || !(p.opacity >= 1.0F) ||
      !(p.size.x > 0.0F) || !(p.size.y > 0.0F) || picture->width == 0 || picture->height == 0) {
    return std::nullopt;
  }
  for (float f : {p.center.x, p.center.y, p.size.x, p.size.y, uv.u0, uv.v0, uv.u1, uv.v1}) {
    if (!std::isfinite(f)) return std::nullopt;
  }
  UprightPicture out;
  out.picture = picture;
  const double left = static_cast<double>(p.center.x) - p.size.x / 2.0;
  const double top = static_cast<double>(p.center.y) - p.size.y / 2.0;
  std::tie(out.x0, out.x1) = covered(left, left + p.size.x, width);
  std::tie(out.y0, out.y1) = covered(top, top + p.size.y, height);
  sample_side(out.x0, out.x1, left, p.size.x, uv.u0, uv.u1, picture->width, chroma_side(picture->width),
              out.luma_columns, out.chroma_columns);
  sample_side(out.y0, out.y1, top, p.size.y, uv.v0, uv.v1, picture->height, chroma_side(picture->height),
              out.luma_rows, out.chroma_rows);
  out.luma_across = across(out.luma_columns);
  out.chroma_across = across(out.chroma_columns);
  return out;
}

// Built for AVX2 as well (chosen when the processor has it), as the
// conversion of a whole picture is.
__attribute__((target_clones("avx2", "default"))) void upright_picture_rows(
    const UprightPicture& placed, std::uint8_t* rgba, std::size_t stride, std::uint32_t row_begin,
    std::uint32_t row_end) {
  const Yuv420p& f = *placed.picture;
  const std::uint32_t begin = std::max(row_begin, placed.y0);
  const std::uint32_t end = std::min(row_end, placed.y1);
  if (begin >= end) return;
  const std::size_t columns = placed.x1 - placed.x0;
  AcrossRows luma_rows(f.y, f.y_stride, placed.luma_columns, placed.luma_across, f.width);
  AcrossRows u_rows(f.u, f.u_stride, placed.chroma_columns, placed.chroma_across, chroma_side(f.width));
  AcrossRows v_rows(f.v, f.v_stride, placed.chroma_columns, placed.chroma_across, chroma_side(f.width));
  std::vector<std::uint32_t> pixels(columns);
  for (std::uint32_t y = begin; y < end; ++y) {
    const TexelPair& luma = placed.luma_rows[y - placed.y0];
    const TexelPair& chroma = placed.chroma_rows[y - placed.y0];
    const auto [ya, yb] = luma_rows.rows(luma.first, luma.second);
    const auto [ua, ub] = u_rows.rows(chroma.first, chroma.second);
    const auto [va, vb] = v_rows.rows(chroma.first, chroma.second);
    const int down = luma.weight;
    const int chroma_down = chroma.weight;
    if (!f.full_range) {
      const LimitedChroma weights = limited_chroma(f.matrix);
      for (std::size_t k = 0; k < columns; ++k) {
        pixels[k] = limited_range_pixel(weights, mix(ya[k], yb[k], down), mix(ua[k], ub[k], chroma_down),
                                        mix(va[k], vb[k], chroma_down));
      }
    } else {
      const FullChroma weights = full_chroma(f.matrix);
      for (std::size_t k = 0; k < columns; ++k) {
        pixels[k] = full_range_pixel(weights, mix(ya[k], yb[k], down), mix(ua[k], ub[k], chroma_down),
                                     mix(va[k], vb[k], chroma_down));
      }
    }
    std::memcpy(
        rgba + static_cast<std::size_t>(y - row_begin) * stride + std::size_t{placed.x0} * 4,
        pixels.data(), columns * 4);
  }
}

}  // namespace tarvane::compositor
