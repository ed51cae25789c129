#include "placement.hpp"

#include <cmath>

namespace tarvane::compositor {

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

PlacementUniforms full_canvas_placement(float opacity) {
  PlacementUniforms u;
  u.linear = {2.0F, 0.0F, 0.0F, -2.0F};
  u.trans_opacity = {0.0F, 0.0F, opacity, 0.0F};
  u.uv_rect = {0.0F, 0.0F, 1.0F, 1.0F};
  return u;
}

}  // namespace tarvane::compositor
