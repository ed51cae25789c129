#include "rgba_rows_to_yuv.hpp"

#include <immintrin.h>

#include <algorithm>

#include "vector_kernels.hpp"

namespace tarvane::compositor {
namespace {

inline std::uint8_t luma(const std::uint8_t* p) { return export_luma(p[0], p[1], p[2]); }

void luma_row(const std::uint8_t* src, std::uint32_t width, std::uint8_t* dst) {
  for (std::uint32_t x = 0; x < width; ++x) dst[x] = luma(src + 4 * static_cast<std::size_t>(x));
}

// Eight pixels' luma sums in pixel order, each ((47 R + 157 G + 16 B + 128)
// >> 8) + 16 in a 32-bit lane.
__attribute__((target("avx2"))) inline __m256i luma8(const std::uint8_t* pixels) {
  const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i k = _mm256_setr_epi16(47, 157, 16, 0, 47, 157, 16, 0, 47, 157, 16, 0, 47, 157, 16, 0);
  // Per 128-bit lane: pixels 0 and 1, then 2 and 3 (and 4 to 7 in the high lane).
  const __m256i lo = _mm256_madd_epi16(_mm256_unpacklo_epi8(px, zero), k);
  const __m256i hi = _mm256_madd_epi16(_mm256_unpackhi_epi8(px, zero), k);
  const __m256i sum = _mm256_hadd_epi32(lo, hi);
  return _mm256_add_epi32(_mm256_srai_epi32(_mm256_add_epi32(sum, _mm256_set1_epi32(128)), 8), _mm256_set1_epi32(16));
}

// Sixteen pixels' luma, as bytes.
__attribute__((target("avx2"))) inline void luma16(const std::uint8_t* pixels, std::uint8_t* out) {
  // Words: [0-3, 8-11 | 4-7, 12-15], put in order.
  const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(luma8(pixels), luma8(pixels + 32)), 0xD8);
  const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
}

// The Cb and Cr of the four 2 × 2 blocks of eight pixels of rows `a` and `b`:
// [cb0 cb1 cb2 cb3 cr0 cr1 cr2 cr3] in 32-bit lanes, each from the floored
// average of its block, ((-26 R - 86 G + 112 B + 128) >> 8) + 128 and
// ((112 R - 102 G - 10 B + 128) >> 8) + 128 (>> flooring).
__attribute__((target("avx2"))) inline __m256i chroma4(const std::uint8_t* a, const std::uint8_t* b) {
  const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
  const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
  const __m256i zero = _mm256_setzero_si256();
  // Per lane: the columns of pixels 0 and 1 summed down, then 2 and 3.
  const __m256i lo = _mm256_add_epi16(_mm256_unpacklo_epi8(pa, zero), _mm256_unpacklo_epi8(pb, zero));
  const __m256i hi = _mm256_add_epi16(_mm256_unpackhi_epi8(pa, zero), _mm256_unpackhi_epi8(pb, zero));
  // Each block's sums across, in the low four words of each half.
  const __m256i lo_blocks = _mm256_add_epi16(lo, _mm256_srli_si256(lo, 8));
  const __m256i hi_blocks = _mm256_add_epi16(hi, _mm256_srli_si256(hi, 8));
  // Per lane: blocks 0 and 1 (2 and 3 in the high lane), R G B A words each.
  const __m256i average = _mm256_srli_epi16(_mm256_unpacklo_epi64(lo_blocks, hi_blocks), 2);
  const __m256i kcb = _mm256_setr_epi16(-26, -86, 112, 0, -26, -86, 112, 0, -26, -86, 112, 0, -26, -86, 112, 0);
  const __m256i kcr = _mm256_setr_epi16(112, -102, -10, 0, 112, -102, -10, 0, 112, -102, -10, 0, 112, -102, -10, 0);
  // Per lane: [cb, cb, cr, cr] of its two blocks.
  const __m256i sums = _mm256_hadd_epi32(_mm256_madd_epi16(average, kcb), _mm256_madd_epi16(average, kcr));
  const __m256i levels =
      _mm256_add_epi32(_mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(128)), 8), _mm256_set1_epi32(128));
  return _mm256_permutevar8x32_epi32(levels, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
}

// Rows `a` and `b` (a pair, `b` below `a`) from column `x` on, sixteen
// pixels at a time while they last before `x1`: luma into `ya` and `yb`,
// chroma into `u` and `v` (indexed by block). The first column not done.
__attribute__((target("avx2"))) std::uint32_t row_pair_avx2(const std::uint8_t* a, const std::uint8_t* b,
                                                          std::uint32_t x, std::uint32_t x1, std::uint8_t* ya,
                                                          std::uint8_t* yb, std::uint8_t* u, std::uint8_t* v) {
  for (; x + 16 <= x1; x += 16) {
    const std::uint8_t* pa = a + std::size_t{x} * 4;
    const std::uint8_t* pb = b + std::size_t{x} * 4;
    luma16(pa, ya + x);
    luma16(pb, yb + x);
    const __m256i first = chroma4(pa, pb);
    const __m256i second = chroma4(pa + 32, pb + 32);
    const __m256i cb = _mm256_permute2x128_si256(first, second, 0x20);
    const __m256i cr = _mm256_permute2x128_si256(first, second, 0x31);
    // Words per lane: [cb 0-3, cr 0-3 | cb 4-7, cr 4-7]; bytes likewise.
    const __m256i words = _mm256_packs_epi32(cb, cr);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    const __m128i both = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), both);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x / 2), _mm_srli_si128(both, 8));
  }
  return x;
}

}  // namespace

// Built for AVX2 as well (chosen when the processor has it): the arithmetic
// is 32-bit, which the baseline instruction set multiplies slowly. Pairs of
// rows go sixteen pixels at a time with AVX2 where the processor has it, the
// same integer arithmetic; the columns left over as before.
__attribute__((target_clones("avx2", "default"))) void rgba_rows_to_yuv420p(
    const std::uint8_t* rgba, std::size_t stride, std::uint32_t row_begin, std::uint32_t row_end,
    const YuvSamples& out, std::uint32_t x_begin, std::uint32_t x_end) {
  const bool vectors = avx2_kernels();
  const std::uint32_t w = out.width;
  const std::uint32_t h = out.height;
  const std::size_t cw = w / 2;
  if (row_end > h) row_end = h;
  const std::uint32_t x1 = std::min(x_end, w);
  const std::uint32_t x0 = std::min(x_begin, x1);
  const std::size_t c1 = std::min<std::size_t>(x1 / 2, cw);
  for (std::uint32_t r = row_begin; r < row_end; r += 2) {
    const std::uint8_t* a = rgba + (r - row_begin) * stride;
    std::uint8_t* ya = out.y + static_cast<std::size_t>(r) * w;
    if (r + 1 >= h) {  // a last odd row: luma only
      luma_row(a + std::size_t{x0} * 4, x1 - x0, ya + x0);
      break;
    }
    const std::uint8_t* b = a + stride;
    std::uint8_t* yb = ya + w;
    std::uint8_t* u = out.u + (r / 2) * cw;
    std::uint8_t* v = out.v + (r / 2) * cw;
    // Whole blocks only: an odd last column has luma but no chroma.
    const std::uint32_t x = vectors ? row_pair_avx2(a, b, x0, static_cast<std::uint32_t>(c1 * 2), ya, yb, u, v) : x0;
    luma_row(a + std::size_t{x} * 4, x1 - x, ya + x);
    luma_row(b + std::size_t{x} * 4, x1 - x, yb + x);
    for (std::size_t i = x / 2; i < c1; ++i) {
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
