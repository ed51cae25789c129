/*
 * Computes where a layer's quad lands on the canvas and which part of it is worth drawing.
 * placement_uniforms and full_canvas_placement produce the vertex transform, and effect_frame
 * gives the same geometry as maps between canvas and layer coordinates. ink_box finds the
 * non-transparent texels of an image, and crop_to_ink uses that box to shrink a placement and its
 * texture rectangle together. The functions are pure and share one convention: pixels with y down,
 * and rotation about the quad's centre.
 */
#include "placement.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarvane::compositor {

// Scales the canvas pixel formula to a -1 to 1 range with y pointing up, hence the negated y
// terms. A 960 × 540 quad centred at (960, 540) on 1920 × 1080 without rotation gives linear {1,
// 0, 0, -1} and translation (0, 0). Both canvas dimensions must be non-zero, as they are divisors.
PlacementUniforms placement_uniforms(std::uint32_t canvas_width, std::uint32_t canvas_height,
                                     const LayerPlacement& placement, const UvRect& uv_rect,
                                     float opacity, float fourth) {
  const float W = static_cast<float>(canvas_width);
  const float H = static_cast<float>(canvas_height);
  const float w = placement.size.x;
  const float h = placement.size.y;
  const float c = std::cos(placement.rotation);
  const float s = std::sin(placement.rotation);
  PlacementUniforms u;
  u.linear = {2.0F * w * c / W, -2.0F * w * s / H, -2.0F * h * s / W, -2.0F * h * c / H};
  u.trans_opacity = {2.0F * placement.center.x / W - 1.0F, 1.0F - 2.0F * placement.center.y / H,
                     opacity, fourth};
  u.uv_rect = {uv_rect.u0, uv_rect.v0, uv_rect.u1, uv_rect.v1};
  return u;
}

// Equals placement_uniforms for an unrotated quad of canvas size at the canvas centre; the
// dimensions cancel out, so none are needed.
PlacementUniforms full_canvas_placement(float opacity) {
  PlacementUniforms u;
  u.linear = {2.0F, 0.0F, 0.0F, -2.0F};
  u.trans_opacity = {0.0F, 0.0F, opacity, 0.0F};
  u.uv_rect = {0.0F, 0.0F, 1.0F, 1.0F};
  return u;
}

EffectFrame effect_frame(std::uint32_t canvas_width, std::uint32_t canvas_height,
                         const LayerPlacement& placement) {
  const float W = static_cast<float>(canvas_width);
  const float H = static_cast<float>(canvas_height);
  const float w = placement.size.x;
  const float h = placement.size.y;
  // Written as negated comparisons so that NaN sizes are caught as well as zero and negative ones.
  if (!(w > 0.0F) || !(h > 0.0F) || !(W > 0.0F) || !(H > 0.0F) ||
      !std::isfinite(placement.rotation))
    return {};
  const float c = std::cos(placement.rotation);
  const float s = std::sin(placement.rotation);
  const float cx = placement.center.x;
  const float cy = placement.center.y;
  // A point l of the quad lies at centre + R (l - 0.5) * size on the canvas,
  // R turning clockwise on screen (y down) as the placement does.
  EffectFrame f;
  // On a 200 × 100 canvas, an unrotated 100 × 50 layer centred at (100, 50) gives canvas_x {0.5,
  // 0, 0.25, 0}: its left edge sits at canvas u 0.25.
  f.canvas_x = {w * c / W, -h * s / W, (cx - 0.5F * w * c + 0.5F * h * s) / W, 0.0F};
  f.canvas_y = {w * s / H, h * c / H, (cy - 0.5F * w * s - 0.5F * h * c) / H, 0.0F};
  // The inverse maps, using the transposed rotation. In the same example local_x is {2, 0, -0.5,
  // 0}, which takes u 0.25 back to 0.
  f.local_x = {c * W / w, s * H / w, 0.5F - (c * cx + s * cy) / w, 0.0F};
  f.local_y = {-s * W / h, c * H / h, 0.5F + (s * cx - c * cy) / h, 0.0F};
  return f;
}

InkBox ink_box(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  if (rgba.size() < row * height) return {0, 0, width, height};  // refused by validation anyway
  const auto alpha = [&](std::uint32_t x, std::uint32_t y) {
    return rgba[static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x) * 4 + 3];
  };
  const auto row_inked = [&](std::uint32_t y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      if (alpha(x, y) != 0) return true;
    }
    return false;
  };
  InkBox box;
  std::uint32_t top = 0;
  while (top < height && !row_inked(top)) ++top;
  if (top == height) return box;
  // Needs no lower bound: row top is known to have ink, so the scan stops there at the latest.
  std::uint32_t bottom = height;
  while (!row_inked(bottom - 1)) --bottom;
  // The edges start crossed and only move outwards, so each row is read just where it could widen
  // the box. An opaque image settles both on its first row.
  std::uint32_t left = width;
  std::uint32_t right = 0;
  for (std::uint32_t y = top; y < bottom && (left > 0 || right < width); ++y) {
    for (std::uint32_t x = 0; x < left; ++x) {
      if (alpha(x, y) != 0) {
        left = x;
        break;
      }
    }
    for (std::uint32_t x = width; x > right; --x) {
      if (alpha(x - 1, y) != 0) {
        right = x;
        break;
      }
    }
  }
  return {left, top, right, bottom};
}

namespace {

// The content-space span [lo, hi] within [-0.5, 0.5] whose texture
// coordinates, running from c0 to c1 over the quad, fall in [t0, t1].
std::optional<std::pair<float, float>> span(float c0, float c1, float t0, float t1) {
  // A constant coordinate cannot be inverted and would divide by zero.
  if (c0 == c1) return std::nullopt;
  const float a = (t0 - c0) / (c1 - c0) - 0.5F;
  const float b = (t1 - c0) / (c1 - c0) - 0.5F;
  // Sorting a and b handles mirrored coordinates: c0 = 1, c1 = 0 with [0, 0.25] gives [0.25, 0.5].
  // If the ranges miss each other, lo ends up at or above hi, which the caller tests for.
  return std::pair{std::max(std::min(a, b), -0.5F), std::min(std::max(a, b), 0.5F)};
}

}  // namespace

std::optional<InkPart> crop_to_ink(const LayerPlacement& placement, const UvRect& uv_rect,
                                   std::uint32_t width, std::uint32_t height, const InkBox& ink) {
  if (width == 0 || height == 0) return std::nullopt;
  if (ink.x0 >= ink.x1 || ink.y0 >= ink.y1) return InkPart{false, placement, uv_rect};
  const float W = static_cast<float>(width);
  const float H = static_cast<float>(height);
  // One texel more on every side: bilinear filtering reads up to one texel
  // beyond a sample point, so samples outside this box read only transparent texels.
  const float t0 = static_cast<float>(ink.x0 == 0 ? 0 : ink.x0 - 1) / W;
  const float t1 = static_cast<float>(std::min(ink.x1 + 1, width)) / W;
  const float s0 = static_cast<float>(ink.y0 == 0 ? 0 : ink.y0 - 1) / H;
  const float s1 = static_cast<float>(std::min(ink.y1 + 1, height)) / H;
  const auto sx = span(uv_rect.u0, uv_rect.u1, t0, t1);
  const auto sy = span(uv_rect.v0, uv_rect.v1, s0, s1);
  if (!sx || !sy) return std::nullopt;
  if (sx->first >= sx->second || sy->first >= sy->second) return InkPart{false, placement, uv_rect};
  // Fractions of the quad that remain: 0.9 by 0.8 keeps 0.72 and is cut, 0.9 by 0.9 keeps 0.81 and
  // is not.
  const float fx = sx->second - sx->first;
  const float fy = sy->second - sy->first;
  if (fx * fy > 0.75F) return std::nullopt;  // too little saved to be worth a different quad

  const float w = placement.size.x;
  const float h = placement.size.y;
  const float mx = (sx->first + sx->second) * 0.5F;
  const float my = (sy->first + sy->second) * 0.5F;
  const float c = std::cos(placement.rotation);
  const float s = std::sin(placement.rotation);
  InkPart part;
  part.placement = placement;
  // The middle of the kept span is turned with the quad before it moves the centre. Unrotated,
  // with w = 200 and a span of [-0.5, 0], the centre moves 50 left and the width becomes 100.
  part.placement.center = {placement.center.x + w * mx * c - h * my * s,
                           placement.center.y + w * mx * s + h * my * c};
  part.placement.size = {w * fx, h * fy};
  // Undoes span: -0.5 gives c0 and 0.5 gives c1. Taking the coordinates from the same spans as the
  // size keeps each texel at its old place on the canvas.
  const auto at = [](float c0, float c1, float t) { return c0 + (c1 - c0) * (t + 0.5F); };
  part.uv_rect = {at(uv_rect.u0, uv_rect.u1, sx->first), at(uv_rect.v0, uv_rect.v1, sy->first),
                  at(uv_rect.u0, uv_rect.u1, sx->second), at(uv_rect.v0, uv_rect.v1, sy->second)};
  return part;
}

}  // namespace tarvane::compositor
