#include "yuv_rows_to_rgba.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include <immintrin.h>

#include "vector_kernels.hpp"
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

// Sixteen 8-bit samples as 16-bit words.
__attribute__((target("avx2"))) inline __m256i samples(const std::uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Pixels 2i and 2i + 1 of a chroma row filtered across, for i from `i`
// (at least 1) up to `end`, sixteen samples at a time while the sample after
// the last is in the row: the same sums as `mix` in 16 bits (none reaches
// 2^16). Returns the first i not done.
__attribute__((target("avx2"))) std::uint32_t filter_across_avx2(const std::uint8_t* row, std::uint32_t cw,
                                                                 std::uint16_t* out, std::uint32_t i,
                                                                 std::uint32_t end) {
  const __m256i near = _mm256_set1_epi16(192);
  const __m256i far = _mm256_set1_epi16(64);
  const __m256i half = _mm256_set1_epi16(128);
  for (; i + 16 <= end && i + 17 <= cw; i += 16) {
    const __m256i centre = _mm256_mullo_epi16(samples(row + i), near);
    const __m256i before =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(centre, _mm256_mullo_epi16(samples(row + i - 1), far)), half), 8);
    const __m256i after =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(centre, _mm256_mullo_epi16(samples(row + i + 1), far)), half), 8);
    // Interleaved (before, after) pairs; the unpacks work within each half.
    const __m256i low = _mm256_unpacklo_epi16(before, after);
    const __m256i high = _mm256_unpackhi_epi16(before, after);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i + 16), _mm256_permute2x128_si256(low, high, 0x31));
  }
  return i;
}

// One chroma row filtered across: a value for each pixel of a luma row whose
// chroma sample is in [begin, end) (pixels 2 begin to 2 end), the others left
// as they are. Inlined into the conversion, so that it is built for the same
// processor.
[[gnu::always_inline]] inline void filter_across(const std::uint8_t* row, std::uint32_t cw, std::uint16_t* out,
                                                 bool vectors, std::uint32_t begin, std::uint32_t end) {
  std::uint32_t i = begin;
  if (i == 0 && end > 0) {
    out[0] = row[0];
    out[1] = cw > 1 ? mix(row[0], row[1], 192) : row[0];
    i = 1;
  }
  if (vectors) i = filter_across_avx2(row, cw, out, i, end);
  for (; i < end; ++i) {
    out[2 * i] = mix(row[i], row[i - 1], 192);
    out[2 * i + 1] = i + 1 < cw ? mix(row[i], row[i + 1], 192) : row[i];
  }
}

// The buffers a conversion works in, kept by each thread that converts for
// its next calls (a frame is converted a few rows a call): grown when too
// small, never cleared, as every word is written before it is read.
struct Scratch {
  std::vector<std::uint16_t> filtered[4][2];
  std::vector<std::uint16_t> chroma;
};

template <typename T>
T* at_least(std::vector<T>& buffer, std::size_t size) {
  if (buffer.size() < size) buffer.resize(size);
  return buffer.data();
}

Scratch& scratch() {
  thread_local Scratch kept;
  return kept;
}

// The rows of one plane filtered across, computed when first asked for and
// kept for the next luma row (which needs one of the same two chroma rows),
// in two rows of `width` words of the caller's: the values of the pixels
// [x_begin, x_end) only, when told.
class FilteredRows {
 public:
  FilteredRows(const std::vector<std::uint8_t>& plane, std::uint32_t stride, std::uint32_t width,
               std::vector<std::uint16_t> (&rows)[2], bool vectors, std::uint32_t x_begin = 0,
               std::uint32_t x_end = UINT32_MAX)
      : plane_(plane),
        stride_(stride),
        cw_(width / 2),
        begin_(std::min(x_begin, width) / 2),
        end_((std::min(x_end, width) + 1) / 2),
        rows_{at_least(rows[0], width), at_least(rows[1], width)},
        vectors_(vectors) {}

  [[gnu::always_inline]] const std::uint16_t* row(std::uint32_t j) {
    for (int k = 0; k < 2; ++k) {
      if (index_[k] == static_cast<std::int64_t>(j)) return rows_[k];
    }
    const int k = next_;
    next_ ^= 1;
    index_[k] = j;
    filter_across(plane_.data() + static_cast<std::size_t>(j) * stride_, cw_, rows_[k], vectors_, begin_, end_);
    return rows_[k];
  }

 private:
  const std::vector<std::uint8_t>& plane_;
  std::uint32_t stride_;
  std::uint32_t cw_;
  std::uint32_t begin_;  // the chroma samples filtered
  std::uint32_t end_;
  std::uint16_t* rows_[2];
  bool vectors_;
  std::int64_t index_[2] = {-1, -1};
  int next_ = 0;
};

// The two chroma rows (of `ch`) luma row `y` is filtered down from, and the
// upper one's weight: 1/4 for an even luma row, 3/4 for an odd one.
struct ChromaTaps {
  std::uint32_t upper;
  std::uint32_t lower;
  std::uint16_t up;
};

[[gnu::always_inline]] inline ChromaTaps chroma_taps(std::uint32_t y, std::uint32_t ch) {
  const std::uint32_t j = y / 2;
  if (y % 2 == 0) return {j == 0 ? 0 : j - 1, j, 64};
  return {j, std::min(j + 1, ch - 1), 192};
}

// Values x to x + 15 of two rows filtered across, filtered down: `mix` in
// 16 bits, `up` the upper row's weight (none of the sums reaches 2^16).
__attribute__((target("avx2"))) inline __m256i mixed_down(const std::uint16_t* a, const std::uint16_t* b,
                                                          std::uint32_t x, std::uint16_t up) {
  const __m256i above = _mm256_mullo_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x)),
                                           _mm256_set1_epi16(static_cast<short>(up)));
  const __m256i below = _mm256_mullo_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x)),
                                           _mm256_set1_epi16(static_cast<short>(256 - up)));
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(above, below), _mm256_set1_epi16(128)), 8);
}

// Values [0, w) of two rows filtered across, filtered down, sixteen at a
// time. Returns the first value not done.
__attribute__((target("avx2"))) std::uint32_t filter_down_avx2(const std::uint16_t* a, const std::uint16_t* b,
                                                               std::uint16_t up, std::uint32_t w,
                                                               std::uint16_t* out) {
  std::uint32_t x = 0;
  for (; x + 16 <= w; x += 16) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), mixed_down(a, b, x, up));
  return x;
}

// The chroma of luma row `y` filtered down from the two rows filtered across.
[[gnu::always_inline]] inline void chroma_of_row(FilteredRows& rows, std::uint32_t y, std::uint32_t ch,
                                                 std::uint32_t w, std::uint16_t* out, bool vectors) {
  const ChromaTaps taps = chroma_taps(y, ch);
  const std::uint16_t* a = rows.row(taps.upper);
  const std::uint16_t* b = rows.row(taps.lower);
  std::uint32_t x = vectors ? filter_down_avx2(a, b, taps.up, w, out) : 0;
  for (; x < w; ++x) out[x] = mix(a[x], b[x], taps.up);
}

// The YUV layer shader's arithmetic as a device that is itself a CPU runs
// it: samples are whole levels, so every sum is an exact integer in 32-bit
// floats; the sum is scaled by 1/256, clamped and written as k · (1/255) ·
// 255 rounded to the nearest level, ties to even. Only sums halfway between
// two levels depend on the writing.
inline float texel_level(int k) { return static_cast<float>(k); }

inline std::uint8_t written_level(float sum) {
  const float scaled = std::clamp(sum * (1.0F / 256.0F), 0.0F, 255.0F) * (1.0F / 255.0F);
  return static_cast<std::uint8_t>(std::nearbyint(scaled * 255.0F));
}

// Per-sample terms of one matrix's limited-range sums (each as the shader
// forms it) and the two channels that depend on two samples only.
struct ShaderTerms {
  std::array<float, 256> luma{};     // 298 · (y − 16) + 128
  std::array<float, 256> green_u{};  // gu · (u − 128)
  std::array<float, 256> green_v{};  // gv · (v − 128)
  std::vector<std::uint8_t> red;     // by y << 8 | v
  std::vector<std::uint8_t> blue;    // by y << 8 | u

  explicit ShaderTerms(const LimitedChroma& k) : red(65536), blue(65536) {
    const auto rv = static_cast<float>(k.rv);
    const auto gu = static_cast<float>(k.gu);
    const auto gv = static_cast<float>(k.gv);
    const auto bu = static_cast<float>(k.bu);
    for (int i = 0; i < 256; ++i) {
      luma[i] = 298.0F * (texel_level(i) - 16.0F);
      green_u[i] = gu * (texel_level(i) - 128.0F);
      green_v[i] = gv * (texel_level(i) - 128.0F);
    }
    for (int y = 0; y < 256; ++y) {
      const float l = 298.0F * (texel_level(y) - 16.0F);
      for (int c = 0; c < 256; ++c) {
        red[y << 8 | c] = written_level(l + rv * (texel_level(c) - 128.0F) + 128.0F);
        blue[y << 8 | c] = written_level(l + bu * (texel_level(c) - 128.0F) + 128.0F);
      }
    }
  }
};

const ShaderTerms& shader_terms(YuvMatrix matrix) {
  static const ShaderTerms bt601(limited_chroma(YuvMatrix::Bt601));
  static const ShaderTerms bt709(limited_chroma(YuvMatrix::Bt709));
  return matrix == YuvMatrix::Bt709 ? bt709 : bt601;
}

// written_level of eight sums, with the same operations in the same order.
__attribute__((target("avx2"))) inline __m256i written_levels(__m256 sum) {
  const __m256 scaled = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(sum, _mm256_set1_ps(1.0F / 256.0F)), _mm256_setzero_ps()),
                                      _mm256_set1_ps(255.0F));
  const __m256 level = _mm256_mul_ps(_mm256_mul_ps(scaled, _mm256_set1_ps(1.0F / 255.0F)), _mm256_set1_ps(255.0F));
  return _mm256_cvtps_epi32(_mm256_round_ps(level, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

__attribute__((target("avx2"))) inline __m256i eight_bytes(const std::uint8_t* p) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"))) inline __m256i eight_words(const std::uint16_t* p) {
  return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// factor · (level − centre) of eight levels, as ShaderTerms computes each entry.
__attribute__((target("avx2"))) inline __m256 term(float factor, __m256i level, float centre) {
  return _mm256_mul_ps(_mm256_set1_ps(factor), _mm256_sub_ps(_mm256_cvtepi32_ps(level), _mm256_set1_ps(centre)));
}

// The red, green and blue levels of eight pixels of one side, each summed
// as ShaderTerms and the scalar loop sum it.
struct Levels {
  __m256i red, green, blue;
};
__attribute__((target("avx2"))) inline Levels side_levels(const LimitedChroma& k, __m256i y, __m256i u, __m256i v) {
  const __m256 half = _mm256_set1_ps(128.0F);
  const __m256 l = term(298.0F, y, 16.0F);
  const __m256 gu = term(static_cast<float>(k.gu), u, 128.0F);
  const __m256 gv = term(static_cast<float>(k.gv), v, 128.0F);
  return {written_levels(_mm256_add_ps(_mm256_add_ps(l, term(static_cast<float>(k.rv), v, 128.0F)), half)),
          written_levels(_mm256_add_ps(_mm256_sub_ps(l, _mm256_add_ps(gu, gv)), half)),
          written_levels(_mm256_add_ps(_mm256_add_ps(l, term(static_cast<float>(k.bu), u, 128.0F)), half))};
}

// The mix of eight pairs of levels, each as crossfade_mix computes its
// entry: the same operations in the same order, where reading the table
// would take three gathers for every eight pixels.
__attribute__((target("avx2"))) inline __m256i mixed_levels(__m256i from, __m256i to, __m256 keep,
                                                            __m256 progress) {
  const __m256 step = _mm256_set1_ps(1.0F / 255.0F);
  const __m256 kept = _mm256_mul_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(from), step), keep);
  const __m256 sum =
      _mm256_add_ps(kept, _mm256_mul_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(to), step), progress));
  return _mm256_cvtps_epi32(_mm256_round_ps(_mm256_mul_ps(sum, _mm256_set1_ps(255.0F)),
                                            _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
}

// Where a side's levels come from: summed from its samples, summed and kept
// (written to its row of kept levels), or read from the levels kept.
enum class SideLevels { Summed, Kept, Read };

// Eight pixels' levels of one side, as side_levels sums them or as they
// were kept: red | green << 8 | blue << 16 a word.
template <SideLevels S>
__attribute__((target("avx2"))) inline Levels levels_of(const LimitedChroma& k,
                                                        const std::uint8_t* y,
                                                        const std::uint16_t* u,
                                                        const std::uint16_t* v,
                                                        std::uint32_t* kept) {
  if constexpr (S == SideLevels::Read) {
    const __m256i word = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kept));
    const __m256i byte = _mm256_set1_epi32(0xFF);
    return {_mm256_and_si256(word, byte), _mm256_and_si256(_mm256_srli_epi32(word, 8), byte),
            _mm256_srli_epi32(word, 16)};
  } else {
    const Levels l = side_levels(k, eight_bytes(y), eight_words(u), eight_words(v));
    if constexpr (S == SideLevels::Kept) {
      const __m256i word = _mm256_or_si256(
          l.red, _mm256_or_si256(_mm256_slli_epi32(l.green, 8), _mm256_slli_epi32(l.blue, 16)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(kept), word);
    }
    return l;
  }
}

// The crossfade's pixels [0, count) of one row, eight at a time, as the
// scalar loop below computes each: each side's levels summed as its tables'
// entries are (or read where they were kept), and mixed as the mix's
// table's entries are. Returns the pixels done (a multiple of 8).
template <SideLevels F, SideLevels T>
__attribute__((target("avx2"))) std::uint32_t crossfade_pixels_avx2(
    const std::uint8_t* fy, const std::uint8_t* ty, const std::uint16_t* fu,
    const std::uint16_t* fv, const std::uint16_t* tu, const std::uint16_t* tv,
    const LimitedChroma& from_k, const LimitedChroma& to_k, const CrossfadeMix& mix,
    std::uint32_t alpha, std::uint32_t* from_kept, std::uint32_t* to_kept, std::uint32_t* pixels,
    std::uint32_t count) {
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(alpha));
  const __m256 keep = _mm256_set1_ps(mix.keep);
  const __m256 progress = _mm256_set1_ps(mix.progress);
  std::uint32_t x = 0;
  for (; x + 8 <= count; x += 8) {
    const Levels f = levels_of<F>(from_k, fy + x, fu + x, fv + x, from_kept + x);
    const Levels t = levels_of<T>(to_k, ty + x, tu + x, tv + x, to_kept + x);
    const __m256i r = mixed_levels(f.red, t.red, keep, progress);
    const __m256i g = mixed_levels(f.green, t.green, keep, progress);
    const __m256i bl = mixed_levels(f.blue, t.blue, keep, progress);
    const __m256i pixel = _mm256_or_si256(_mm256_or_si256(r, _mm256_slli_epi32(g, 8)),
                                          _mm256_or_si256(_mm256_slli_epi32(bl, 16), opaque));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + x), pixel);
  }
  return x;
}

using CrossfadePixels = std::uint32_t (*)(const std::uint8_t*, const std::uint8_t*,
                                          const std::uint16_t*, const std::uint16_t*,
                                          const std::uint16_t*, const std::uint16_t*,
                                          const LimitedChroma&, const LimitedChroma&,
                                          const CrossfadeMix&, std::uint32_t, std::uint32_t*,
                                          std::uint32_t*, std::uint32_t*, std::uint32_t);

CrossfadePixels crossfade_pixels_for(SideLevels from, SideLevels to) {
  if (from == SideLevels::Kept) return crossfade_pixels_avx2<SideLevels::Kept, SideLevels::Summed>;
  if (from == SideLevels::Read) return crossfade_pixels_avx2<SideLevels::Read, SideLevels::Summed>;
  if (to == SideLevels::Kept) return crossfade_pixels_avx2<SideLevels::Summed, SideLevels::Kept>;
  if (to == SideLevels::Read) return crossfade_pixels_avx2<SideLevels::Summed, SideLevels::Read>;
  return crossfade_pixels_avx2<SideLevels::Summed, SideLevels::Summed>;
}

// The mix's table sixteen entries at a time, each as mixed_levels computes
// it (the same operations as the loop in crossfade_mix).
__attribute__((target("avx2"))) void mix_table_avx2(CrossfadeMix& out) {
  const __m256 keep = _mm256_set1_ps(out.keep);
  const __m256 progress = _mm256_set1_ps(out.progress);
  const __m256i first = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int a = 0; a < 256; ++a) {
    const __m256i from = _mm256_set1_epi32(a);
    for (int b = 0; b < 256; b += 16) {
      const __m256i low = mixed_levels(from, _mm256_add_epi32(first, _mm256_set1_epi32(b)), keep, progress);
      const __m256i high = mixed_levels(from, _mm256_add_epi32(first, _mm256_set1_epi32(b + 8)), keep, progress);
      // Sixteen words in order, then sixteen bytes (every level is 0-255).
      const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
      const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.level.data() + (a << 8 | b)), _mm256_castsi256_si128(bytes));
    }
  }
}

}  // namespace

CrossfadeMix crossfade_mix(float progress) {
  // mix(from, to, p) = from · (1 − p) + to · p, each side read as k · (1/255).
  CrossfadeMix out;
  const float keep = 1.0F - progress;
  out.keep = keep;
  out.progress = progress;
  if (avx2_kernels()) {
    mix_table_avx2(out);
    return out;
  }
  for (int a = 0; a < 256; ++a) {
    const float from = static_cast<float>(a) * (1.0F / 255.0F) * keep;
    for (int b = 0; b < 256; ++b) {
      const float sum = from + static_cast<float>(b) * (1.0F / 255.0F) * progress;
      out.level[static_cast<std::size_t>(a << 8 | b)] = static_cast<std::uint8_t>(std::nearbyint(sum * 255.0F));
    }
  }
  return out;
}

__attribute__((target_clones("avx2", "default"))) void crossfade_rows_to_rgba(
    const Yuv420p& from, const Yuv420p& to, const CrossfadeMix& mix, std::uint8_t* rgba,
    std::size_t stride, std::uint32_t row_begin, std::uint32_t row_end,
    const CrossfadeLevels::Side* kept) {
  const ShaderTerms& from_terms = shader_terms(from.matrix);
  const ShaderTerms& to_terms = shader_terms(to.matrix);
  const std::uint32_t w = from.width;
  const std::uint32_t ch = from.height / 2;
  const auto source = [kept](bool from_side) {
    if (kept == nullptr || kept->from != from_side) return SideLevels::Summed;
    return kept->read ? SideLevels::Read : SideLevels::Kept;
  };
  const SideLevels from_source = source(true);
  const SideLevels to_source = source(false);
  const bool vectors = avx2_kernels();
  Scratch& work = scratch();
  FilteredRows from_u(from.u, from.u_stride, w, work.filtered[0], vectors);
  FilteredRows from_v(from.v, from.v_stride, w, work.filtered[1], vectors);
  FilteredRows to_u(to.u, to.u_stride, w, work.filtered[2], vectors);
  FilteredRows to_v(to.v, to.v_stride, w, work.filtered[3], vectors);
  std::uint16_t* fu = at_least(work.chroma, 4 * static_cast<std::size_t>(w));
  std::uint16_t* fv = fu + w;
  std::uint16_t* tu = fv + w;
  std::uint16_t* tv = tu + w;
  // The mix of two opaque sides' alpha.
  const std::uint32_t alpha = std::uint32_t{mix.level[0xFFFF]} << 24;
  const CrossfadePixels eight_at_a_time =
      vectors ? crossfade_pixels_for(from_source, to_source) : nullptr;
  // A side's red, green and blue at x: summed as the shader sums them, kept
  // in `row` as well, or read from it.
  const auto side_at = [](SideLevels source, const ShaderTerms& terms, std::uint32_t y,
                          std::uint16_t u, std::uint16_t v, std::uint32_t& word) {
    if (source != SideLevels::Read) {
      const std::uint32_t r = terms.red[y << 8 | v];
      const std::uint32_t g =
          written_level(terms.luma[y] - (terms.green_u[u] + terms.green_v[v]) + 128.0F);
      const std::uint32_t b = terms.blue[y << 8 | u];
      if (source == SideLevels::Summed) return std::array<std::uint32_t, 3>{r, g, b};
      word = r | g << 8 | b << 16;
    }
    return std::array<std::uint32_t, 3>{word & 0xFF, word >> 8 & 0xFF, word >> 16};
  };
  for (std::uint32_t y = row_begin; y < row_end; ++y) {
    // A side read from its kept levels needs no chroma of its own.
    std::uint32_t* from_kept = nullptr;
    std::uint32_t* to_kept = nullptr;
    if (from_source != SideLevels::Summed)
      from_kept = kept->levels + static_cast<std::size_t>(y) * w;
    if (to_source != SideLevels::Summed) to_kept = kept->levels + static_cast<std::size_t>(y) * w;
    if (from_source != SideLevels::Read) {
      chroma_of_row(from_u, y, ch, w, fu, vectors);
      chroma_of_row(from_v, y, ch, w, fv, vectors);
    }
    if (to_source != SideLevels::Read) {
      chroma_of_row(to_u, y, ch, w, tu, vectors);
      chroma_of_row(to_v, y, ch, w, tv, vectors);
    }
    const std::uint8_t* fy = from.y.data() + static_cast<std::size_t>(y) * from.y_stride;
    const std::uint8_t* ty = to.y.data() + static_cast<std::size_t>(y) * to.y_stride;
    // Written into the row itself (the vectors' stores take any address).
    std::uint8_t* out = rgba + static_cast<std::size_t>(y - row_begin) * stride;
    const std::uint32_t done =
        eight_at_a_time != nullptr
            ? eight_at_a_time(fy, ty, fu, fv, tu, tv, limited_chroma(from.matrix),
                              limited_chroma(to.matrix), mix, alpha, from_kept, to_kept,
                              reinterpret_cast<std::uint32_t*>(out), w)
            : 0;
    std::uint32_t unused = 0;
    for (std::uint32_t x = done; x < w; ++x) {
      const auto [ar, ag, ab] = side_at(from_source, from_terms, fy[x], fu[x], fv[x],
                                        from_kept != nullptr ? from_kept[x] : unused);
      const auto [br, bg, bb] = side_at(to_source, to_terms, ty[x], tu[x], tv[x],
                                        to_kept != nullptr ? to_kept[x] : unused);
      const std::uint32_t pixel = std::uint32_t{mix.level[ar << 8 | br]} |
                                  std::uint32_t{mix.level[ag << 8 | bg]} << 8 |
                                  std::uint32_t{mix.level[ab << 8 | bb]} << 16 | alpha;
      std::memcpy(out + std::size_t{x} * 4, &pixel, 4);
    }
  }
}

// Pixels [x, end) of a limited-range run, sixteen at a time: the chroma
// filtered down (`mix` in 16 bits, as across) and limited_range_pixel's
// integer sums, each product of a sample and a factor in 16 bits summed in
// 32, clamped by saturating packs. Returns the first pixel not done.
__attribute__((target("avx2"))) std::uint32_t limited_run_avx2(
    const LimitedChroma& k, const std::uint8_t* luma, const std::uint16_t* ua, const std::uint16_t* ub,
    const std::uint16_t* va, const std::uint16_t* vb, std::uint16_t up, std::uint32_t x, std::uint32_t end,
    std::uint32_t* pixels) {
  // Two 16-bit factors in one word: the first multiplies the lower sample of a pair.
  const auto factors = [](int first, int second) {
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(first)) |
                            static_cast<std::uint32_t>(static_cast<std::uint16_t>(second)) << 16);
  };
  const __m256i red_k = _mm256_set1_epi32(factors(298, k.rv));
  const __m256i green_k = _mm256_set1_epi32(factors(298, -k.gu));
  const __m256i green_v = _mm256_set1_epi32(factors(-k.gv, 0));
  const __m256i blue_k = _mm256_set1_epi32(factors(298, k.bu));
  // 298 (y − 16) + 256 and the chroma's centre on 128, taken out of the products.
  const __m256i red_c = _mm256_set1_epi32(256 - 298 * 16 - 128 * k.rv);
  const __m256i green_c = _mm256_set1_epi32(256 - 298 * 16 + 128 * (k.gu + k.gv));
  const __m256i blue_c = _mm256_set1_epi32(256 - 298 * 16 - 128 * k.bu);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opaque = _mm256_set1_epi16(255);
  for (; x + 16 <= end; x += 16) {
    const __m256i u = mixed_down(ua, ub, x, up);
    const __m256i v = mixed_down(va, vb, x, up);
    const __m256i y = samples(luma + x);
    // Pairs within each half: the low words are pixels 0-3 and 8-11, the high 4-7 and 12-15.
    __m256i channel[3][2];
    for (int h = 0; h < 2; ++h) {
      const __m256i yv = h == 0 ? _mm256_unpacklo_epi16(y, v) : _mm256_unpackhi_epi16(y, v);
      const __m256i yu = h == 0 ? _mm256_unpacklo_epi16(y, u) : _mm256_unpackhi_epi16(y, u);
      const __m256i v0 = h == 0 ? _mm256_unpacklo_epi16(v, zero) : _mm256_unpackhi_epi16(v, zero);
      channel[0][h] = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(yv, red_k), red_c), 8);
      channel[1][h] = _mm256_srai_epi32(
          _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(yu, green_k), _mm256_madd_epi16(v0, green_v)),
                           green_c),
          8);
      channel[2][h] = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(yu, blue_k), blue_c), 8);
    }
    // Each channel's sixteen levels in order, clamped to 0-255, then
    // interleaved into R, G, B, A bytes.
    const __m256i red = _mm256_packs_epi32(channel[0][0], channel[0][1]);
    const __m256i green = _mm256_packs_epi32(channel[1][0], channel[1][1]);
    const __m256i blue = _mm256_packs_epi32(channel[2][0], channel[2][1]);
    const __m256i red_blue = _mm256_packus_epi16(red, blue);
    const __m256i green_alpha = _mm256_packus_epi16(green, opaque);
    const __m256i rg = _mm256_unpacklo_epi8(red_blue, green_alpha);
    const __m256i ba = _mm256_unpackhi_epi8(red_blue, green_alpha);
    const __m256i first = _mm256_unpacklo_epi16(rg, ba);   // pixels 0-3 and 8-11
    const __m256i second = _mm256_unpackhi_epi16(rg, ba);  // pixels 4-7 and 12-15
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + x), _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + x + 8),
                        _mm256_permute2x128_si256(first, second, 0x31));
  }
  return x;
}

// Built for AVX2 as well (chosen when the processor has it): the arithmetic
// is 32-bit, which the baseline instruction set multiplies slowly.
__attribute__((target_clones("avx2", "default"))) void yuv420p_rows_to_rgba(
    const Yuv420p& picture, std::uint8_t* rgba, std::size_t stride, std::uint32_t row_begin,
    std::uint32_t row_end, Hidden hidden, std::uint32_t x_begin, std::uint32_t x_end) {
  const std::uint32_t w = picture.width;
  const std::uint32_t ch = picture.height / 2;
  const bool vectors = avx2_kernels();
  Scratch& work = scratch();
  const LimitedChroma limited = limited_chroma(picture.matrix);
  const FullChroma full = full_chroma(picture.matrix);
  const std::uint32_t x1 = std::min(x_end, w);
  const std::uint32_t x0 = std::min(x_begin, x1);
  // Only the chroma of the columns drawn.
  FilteredRows u_rows(picture.u, picture.u_stride, w, work.filtered[0], vectors, x0, x1);
  FilteredRows v_rows(picture.v, picture.v_stride, w, work.filtered[1], vectors, x0, x1);
  hidden.x1 = std::clamp(hidden.x1, x0, x1);
  hidden.x0 = std::clamp(hidden.x0, x0, hidden.x1);
  for (std::uint32_t y = row_begin; y < row_end; ++y) {
    // The columns drawn: one run, or the two beside the hidden ones.
    std::uint32_t runs[2][2] = {{x0, x1}, {x1, x1}};
    if (y >= hidden.y0 && y < hidden.y1 && hidden.x0 < hidden.x1) {
      runs[0][1] = hidden.x0;
      runs[1][0] = hidden.x1;
    }
    const ChromaTaps taps = chroma_taps(y, ch);
    const std::uint16_t up = taps.up;
    const std::uint16_t* ua = u_rows.row(taps.upper);
    const std::uint16_t* ub = u_rows.row(taps.lower);
    const std::uint16_t* va = v_rows.row(taps.upper);
    const std::uint16_t* vb = v_rows.row(taps.lower);
    const std::uint8_t* luma = picture.y.data() + static_cast<std::size_t>(y) * picture.y_stride;
    for (const auto& run : runs) {
      const std::uint32_t begin = run[0];
      const std::uint32_t end = run[1];
      if (begin >= end) continue;
      // Written into the row itself: little-endian words, bytes R, G, B, A
      // in memory order (the vectors' stores take any address).
      std::uint8_t* out = rgba + static_cast<std::size_t>(y - row_begin) * stride;
      const auto put = [out](std::uint32_t x, std::uint32_t pixel) { std::memcpy(out + std::size_t{x} * 4, &pixel, 4); };
      if (!picture.full_range) {
        std::uint32_t x = vectors ? limited_run_avx2(limited, luma, ua, ub, va, vb, up, begin, end,
                                                     reinterpret_cast<std::uint32_t*>(out))
                                  : begin;
        for (; x < end; ++x)
          put(x, limited_range_pixel(limited, luma[x], mix(ua[x], ub[x], up), mix(va[x], vb[x], up)));
      } else {
        for (std::uint32_t x = begin; x < end; ++x)
          put(x, full_range_pixel(full, luma[x], mix(ua[x], ub[x], up), mix(va[x], vb[x], up)));
      }
    }
  }
}

void faded_rows(std::uint8_t* rgba, std::size_t stride, std::uint32_t width, std::uint32_t rows, float opacity,
                std::array<std::uint8_t, 3> background) {
  // One table a channel: a level's faded level.
  std::array<std::array<std::uint8_t, 256>, 3> level{};
  for (std::size_t c = 0; c < 3; ++c) {
    for (int v = 0; v < 256; ++v) {
      const float faded = static_cast<float>(v) * opacity + static_cast<float>(background[c]) * (1.0F - opacity);
      level[c][static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(std::clamp(std::lround(faded), 0L, 255L));
    }
  }
  for (std::uint32_t y = 0; y < rows; ++y) {
    std::uint8_t* px = rgba + y * stride;
    for (std::uint32_t x = 0; x < width; ++x, px += 4) {
      px[0] = level[0][px[0]];
      px[1] = level[1][px[1]];
      px[2] = level[2][px[2]];
    }
  }
}

}  // namespace tarvane::compositor
