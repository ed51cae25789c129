#pragma once
// A YUV 4:2:0 picture drawn at its own size, as the YUV layer shader draws a
// picture that covers the canvas exactly (every pixel sampled at its texel
// centre), computed on the CPU for a device that is itself a CPU: chroma
// filtered between sample centres with weights 3/4 and 1/4, across and then
// down, each step rounded to 8 bits as that device filters 8-bit textures
// (edges clamped); then BT.601 in the picture's range, rounded to the nearest
// level; alpha 255. Agrees with the shader within one level. For one band of
// rows at a time, so that a picture can be split over threads.

#include <cstddef>
#include <cstdint>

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

// Rows [row_begin, row_end) of `picture` (even width and height) into `rgba`,
// rows `stride` bytes apart, except the pixels in `hidden`, which stay as they
// are. Every pixel drawn is the same whatever is hidden.
void yuv420p_rows_to_rgba(const Yuv420p& picture, std::uint8_t* rgba, std::size_t stride,
                          std::uint32_t row_begin, std::uint32_t row_end, Hidden hidden = {});

}  // namespace tarvane::compositor
