#pragma once
// Uniform records of the placed-quad shaders, laid out as consecutive vec4s.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tarvane/compositor/layer.hpp"

namespace tarvane::compositor {

struct PlacementUniforms {
  std::array<float, 4> linear{};         // columns of the 2x2 part: m00, m10, m01, m11
  std::array<float, 4> trans_opacity{};  // tx, ty, opacity, `yuv_flags` of a YUV picture (else 0)
  std::array<float, 4> uv_rect{};
};
static_assert(sizeof(PlacementUniforms) == 48);

struct SolidUniforms {
  std::array<float, 4> color{};  // straight-alpha colour, bytes / 255
  PlacementUniforms placement;
};
static_assert(sizeof(SolidUniforms) == 64);

// How the YUV layer shader reads a picture's samples: 1 for full range, plus
// 2 for the BT.709 matrix (else BT.601).
constexpr float yuv_flags(const Yuv420p& picture) {
  return (picture.full_range ? 1.0F : 0.0F) + (picture.matrix == YuvMatrix::Bt709 ? 2.0F : 0.0F);
}

// The uniforms of a layer placed on a canvas of width × height pixels. A content
// point (cx, cy) of the unit quad lands at canvas pixel
// (x + w·cx·cosθ − h·cy·sinθ, y + w·cx·sinθ + h·cy·cosθ).
PlacementUniforms placement_uniforms(std::uint32_t canvas_width, std::uint32_t canvas_height,
                                     const LayerPlacement& placement, const UvRect& uv_rect,
                                     float opacity, float fourth);

// The whole canvas, content top-left at the canvas top-left: copies and
// composites of scratch textures.
PlacementUniforms full_canvas_placement(float opacity);

// How an effect finds its layer on the canvas: the affine maps between a
// canvas uv and the layer's own coordinates (0..1 across its quad, y down,
// before its turn). Each row is (x factor, y factor, offset, 0).
struct EffectFrame {
  std::array<float, 4> local_x{1.0F, 0.0F, 0.0F, 0.0F};
  std::array<float, 4> local_y{0.0F, 1.0F, 0.0F, 0.0F};
  std::array<float, 4> canvas_x{1.0F, 0.0F, 0.0F, 0.0F};
  std::array<float, 4> canvas_y{0.0F, 1.0F, 0.0F, 0.0F};
};
static_assert(sizeof(EffectFrame) == 64);

// The frame of a layer placed on a canvas_width x canvas_height canvas; the
// whole canvas (the default) for a quad with no area.
EffectFrame effect_frame(std::uint32_t canvas_width, std::uint32_t canvas_height,
                         const LayerPlacement& placement);

// The texels [x0, x1) × [y0, y1) of an image whose alpha is not 0; empty
// (x0 = x1) when every texel is fully transparent.
struct InkBox {
  std::uint32_t x0 = 0;
  std::uint32_t y0 = 0;
  std::uint32_t x1 = 0;
  std::uint32_t y1 = 0;
  friend bool operator==(const InkBox&, const InkBox&) = default;
};

// The ink box of width × height RGBA8 pixels. An opaque image costs a few
// rows and columns of reading; a mostly transparent one is read once whole.
InkBox ink_box(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height);

struct InkPart {
  bool visible = true;  // false: the placed content shows no ink at all
  LayerPlacement placement;
  UvRect uv_rect;
};

// The part of a placed layer that can show ink: the quad cut down to the ink
// box grown by one texel (what bilinear filtering reads around it), with its
// texture coordinates, so that drawing it changes exactly the pixels the
// whole quad would change. Nothing when cutting saves too little to matter
// (or the rectangle is degenerate): draw the whole quad.
std::optional<InkPart> crop_to_ink(const LayerPlacement& placement, const UvRect& uv_rect,
                                   std::uint32_t width, std::uint32_t height, const InkBox& ink);

}  // namespace tarvane::compositor
