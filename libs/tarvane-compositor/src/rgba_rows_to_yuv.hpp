#pragma once
// The integer conversion of RGBA rows into the export's YUV 4:2:0 planes
// (`export_luma`, `export_cb`, `export_cr`), for one band of rows at a time so
// that a frame can be split over threads: luma per pixel, U and V from the
// floored average of each whole 2 × 2 block. A last odd column or row takes
// no part in chroma.

#include <cstddef>
#include <cstdint>

#include "tarvane/compositor/yuv420_planes.hpp"

namespace tarvane::compositor {

// The samples of a width × height frame in the export's YUV, rows tightly
// packed: a frame's own planes, or those of a picture it is drawn over.
struct YuvSamples {
  std::uint8_t* y = nullptr;
  std::uint8_t* u = nullptr;
  std::uint8_t* v = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Converts rows [row_begin, row_end) of the canvas, held by `rgba` from row
// `row_begin` on (rows `stride` bytes apart, each at least width × 4 bytes),
// into `out`. `row_begin` is even; bands that meet at even rows may run at
// the same time. Only the columns [x_begin, x_end) are read and written
// (`x_begin` even); the rest of `out` stays as it is.
void rgba_rows_to_yuv420p(const std::uint8_t* rgba, std::size_t stride, std::uint32_t row_begin,
                          std::uint32_t row_end, const YuvSamples& out, std::uint32_t x_begin = 0,
                          std::uint32_t x_end = UINT32_MAX);

// The same into planes already sized for out.width × out.height.
inline void rgba_rows_to_yuv420p(const std::uint8_t* rgba, std::size_t stride,
                                 std::uint32_t row_begin, std::uint32_t row_end, Yuv420Planes& out,
                                 std::uint32_t x_begin = 0, std::uint32_t x_end = UINT32_MAX) {
  rgba_rows_to_yuv420p(rgba, stride, row_begin, row_end,
                       YuvSamples{out.y.data(), out.u.data(), out.v.data(), out.width, out.height},
                       x_begin, x_end);
}

}  // namespace tarvane::compositor
