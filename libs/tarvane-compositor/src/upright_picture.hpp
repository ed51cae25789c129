#pragma once
// A video picture placed upright and opaque on the canvas (any size, position
// and texture rectangle; no rotation, effects or transparency), drawn on the
// CPU the way the YUV layer shader draws it on a device that is itself a CPU:
// the pixels whose centres the quad covers (left and top edges inclusive,
// edges at 1/256 pixel), each sampled at its centre with bilinear filtering of
// 8-bit textures (positions rounded to 1/256 texel, clamped at the edges, across and
// then down, each step rounded to 8 bits), chroma sited as the shader sites
// it, then the picture's matrix in its range. Agrees with the shader within one
// level. For one band of rows at a time, so that a frame can be split over
// threads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tarvane/compositor/layer.hpp"

namespace tarvane::compositor {

// Where one canvas column (or row) samples a plane: the two texels it blends
// (neighbours, unless the plane is one texel wide) and the weight of the
// second, in 1/256.
struct TexelPair {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  std::uint16_t weight = 0;
};

// The same samples of a run of columns, laid out for filtering eight at a
// time: the first texel of each pair (the second is the next one), and the
// two weights packed as 16-bit halves, 256 - weight below and weight above.
// Per block of eight columns whose texels lie within 16 bytes (a picture
// shrunk at most about twice): where the block starts in the row, and the
// bytes of those 16 that give each column its first and its second texel.
struct ColumnSamples {
  std::vector<std::int32_t> first;
  std::vector<std::int32_t> weights;
  struct Block {
    std::int32_t start = -1;  // -1: the block's texels are further apart
    std::uint8_t first[16];
    std::uint8_t second[16];
  };
  std::vector<Block> blocks;
};

struct UprightPicture {
  const Yuv420p* picture = nullptr;
  // The canvas pixels it covers: columns [x0, x1), rows [y0, y1).
  std::uint32_t x0 = 0;
  std::uint32_t x1 = 0;
  std::uint32_t y0 = 0;
  std::uint32_t y1 = 0;
  // Per covered column, from x0 on: where it samples luma and chroma.
  std::vector<TexelPair> luma_columns;
  std::vector<TexelPair> chroma_columns;
  ColumnSamples luma_across;
  ColumnSamples chroma_across;
  // Per covered row, from y0 on.
  std::vector<TexelPair> luma_rows;
  std::vector<TexelPair> chroma_rows;
};

// The layer as an upright picture on a width × height canvas, or nothing when
// it is not one (another kind of content, effects, rotation, transparency, a
// degenerate or non-finite placement).
[[nodiscard]] std::optional<UprightPicture> upright_picture(const Layer& layer, std::uint32_t width,
                                                            std::uint32_t height);

// Draws the rows [row_begin, row_end) of `placed` over `rgba`, which holds
// canvas row `row_begin` (rows `stride` bytes apart); pixels it does not
// cover stay as they are.
void upright_picture_rows(const UprightPicture& placed, std::uint8_t* rgba, std::size_t stride,
                          std::uint32_t row_begin, std::uint32_t row_end);

}  // namespace tarvane::compositor
