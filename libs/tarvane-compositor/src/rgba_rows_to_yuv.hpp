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

// Converts rows [row_begin, row_end) of the canvas, held by `rgba` from row
// `row_begin` on (rows `stride` bytes apart, each at least width × 4 bytes),
// into `out`, whose planes are already sized for
// out.width × out.height. `row_begin` is even; bands that meet at even rows
// may run at the same time. Only the columns [x_begin, x_end) are read and
// written (`x_begin` even); the rest of `out` stays as it is.
void rgba_rows_to_yuv420p(const std::uint8_t* rgba, std::size_t stride, std::uint32_t row_begin,
                          std::uint32_t row_end, Yuv420Planes& out, std::uint32_t x_begin = 0,
                          std::uint32_t x_end = UINT32_MAX);

}  // namespace tarvane::compositor
