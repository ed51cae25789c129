#pragma once
// A straight-alpha image (a title, a still with transparency) placed on the
// canvas texel for pixel: its own size, whole, upright, at whole-pixel
// offsets, fully opaque as a layer. Every pixel then samples one texel at its
// centre, so the CPU draws it as the blit shader does on a device that is
// itself a CPU: the texel blended over what is below (colour by its alpha,
// alpha "over"), within one level. Only the image's ink (its texels that are
// not fully transparent) is drawn. For one band of rows at a time, so that a
// frame can be split over threads.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "tarvane/compositor/layer.hpp"

namespace tarvane::compositor {

struct UprightImage {
  const Rgba* image = nullptr;
  // The canvas pixels its ink covers: columns [x0, x1), rows [y0, y1).
  std::uint32_t x0 = 0;
  std::uint32_t x1 = 0;
  std::uint32_t y0 = 0;
  std::uint32_t y1 = 0;
  // The canvas pixel of the image's first texel (may lie off the canvas).
  std::int64_t left = 0;
  std::int64_t top = 0;
};

// The layer as an image placed texel for pixel on a width × height canvas,
// or nothing when it is not one (another kind of content, effects, rotation,
// scaling, a cropped texture, partial opacity, a placement off whole pixels).
[[nodiscard]] std::optional<UprightImage> upright_image(const Layer& layer, std::uint32_t width,
                                                        std::uint32_t height);

// Blends the rows [row_begin, row_end) of `placed` over `rgba`, which holds
// canvas row `row_begin` (rows `stride` bytes apart).
void upright_image_rows(const UprightImage& placed, std::uint8_t* rgba, std::size_t stride,
                        std::uint32_t row_begin, std::uint32_t row_end);

}  // namespace tarvane::compositor
