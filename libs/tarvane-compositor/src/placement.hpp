#pragma once
// Uniform records of the placed-quad shaders, laid out as consecutive vec4s.

#include <array>
#include <cstdint>

#include "tarvane/compositor/layer.hpp"

namespace tarvane::compositor {

struct PlacementUniforms {
  std::array<float, 4> linear{};         // columns of the 2x2 part: m00, m10, m01, m11
  std::array<float, 4> trans_opacity{};  // tx, ty, opacity, YUV full-range flag (else 0)
  std::array<float, 4> uv_rect{};
};
static_assert(sizeof(PlacementUniforms) == 48);

struct SolidUniforms {
  std::array<float, 4> color{};  // straight-alpha colour, bytes / 255
  PlacementUniforms placement;
};
static_assert(sizeof(SolidUniforms) == 64);

// The uniforms of a layer placed on a canvas of width × height pixels. A content
// point (cx, cy) of the unit quad lands at canvas pixel
// (x + w·cx·cosθ − h·cy·sinθ, y + w·cx·sinθ + h·cy·cosθ).
PlacementUniforms placement_uniforms(std::uint32_t canvas_width, std::uint32_t canvas_height,
                                     const LayerPlacement& placement, const UvRect& uv_rect,
                                     float opacity, float fourth);

// The whole canvas, content top-left at the canvas top-left: copies and
// composites of scratch textures.
PlacementUniforms full_canvas_placement(float opacity);

}  // namespace tarvane::compositor
