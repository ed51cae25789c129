#pragma once
// A YUV 4:2:0 picture drawn at its own size, as the YUV layer shader draws a
// picture that covers the canvas exactly (every pixel sampled at its texel
// centre), computed on the CPU for a device that is itself a CPU: chroma
// filtered between sample centres with weights 3/4 and 1/4, across and then
// down, each step rounded to 8 bits as that device filters 8-bit textures
// (edges clamped); then the picture's matrix in its range, rounded to the nearest
// level; alpha 255. Agrees with the shader within one level. For one band of
// rows at a time, so that a picture can be split over threads.

#include <array>
#include <cstddef>
#include <cstdint>

#include "tarvane/compositor/crossfade_levels.hpp"
#include "tarvane/compositor/layer.hpp"

namespace tarvane::compositor {

// A rectangle of the picture left undrawn, where something opaque drawn
// after it covers it: columns [x0, x1) of rows [y0, y1).
struct Hidden {
  std::uint32_t x0 = 0;
  std::uint32_t x1 = 0;
  std::uint32_t y0 = 0;
  std::uint32_t y1 = 0;
};

// Rows [row_begin, row_end) of `picture` (even width and height) into `rgba`
// (which holds row `row_begin`), rows `stride` bytes apart, in the columns
// [x_begin, x_end) only, except the pixels in `hidden`; the others stay as
// they are. Every pixel drawn is the same whatever is hidden or left out.
void yuv420p_rows_to_rgba(const Yuv420p& picture, std::uint8_t* rgba, std::size_t stride,
                          std::uint32_t row_begin, std::uint32_t row_end, Hidden hidden = {},
                          std::uint32_t x_begin = 0, std::uint32_t x_end = UINT32_MAX);

// The crossfade shader's mix at one progress, of two 8-bit levels: entry
// `from << 8 | to`, computed in 32-bit floats as a CPU device computes it.
struct CrossfadeMix {
  std::array<std::uint8_t, 65536> level{};
  // The weights of the two sides, from which each entry is computed.
  float keep = 1.0F;
  float progress = 0.0F;
};
[[nodiscard]] CrossfadeMix crossfade_mix(float progress);

// Rows [row_begin, row_end) of a crossfade between two limited-range pictures
// of the canvas's size (even width and height) into `rgba` (which holds row
// `row_begin`), rows `stride` bytes apart, level for level as a device that is itself a CPU draws it:
// each side as the YUV layer shader draws it into an 8-bit image (the same
// chroma filter as above, then the shader's sums of each side's matrix in 32-bit floats, in
// the order that device adds them, so that a sum halfway between two levels
// rounds the same way), then `mix` of the two. The levels of the side `kept`
// names, when given, are read from its kept levels, or summed and written
// there as well (the rows [row_begin, row_end) of them).
void crossfade_rows_to_rgba(const Yuv420p& from, const Yuv420p& to, const CrossfadeMix& mix,
                            std::uint8_t* rgba, std::size_t stride, std::uint32_t row_begin,
                            std::uint32_t row_end, const CrossfadeLevels::Side* kept = nullptr);

// Rows of opaque pixels faded to `background` as the same picture drawn at
// `opacity` over it: each colour level c becomes c × opacity + b × (1 −
// opacity), rounded to the nearest level; alpha stays 255. `rows` rows of
// `width` pixels, `stride` bytes apart, from `rgba` on.
void faded_rows(std::uint8_t* rgba, std::size_t stride, std::uint32_t width, std::uint32_t rows, float opacity,
                std::array<std::uint8_t, 3> background);

}  // namespace tarvane::compositor
