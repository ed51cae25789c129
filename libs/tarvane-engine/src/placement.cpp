// Where a clip's picture lands on the canvas.

#include <algorithm>
#include <cmath>

#include "placement_math.hpp"
#include "tarvane/engine/placement.hpp"

namespace tarvane::engine {

using compositor::LayerPlacement;

namespace {
constexpr float kDegToRad = 0.017453292F;
}  // namespace

LayerPlacement place(const models::ClipTransform& t, float width, float height,
                     std::uint32_t canvas_w, std::uint32_t canvas_h) {
  const float W = static_cast<float>(canvas_w);
  const float H = static_cast<float>(canvas_h);
  const float theta = t.rotation * kDegToRad;
  const float cx = W * 0.5F + t.position.x * W;
  const float cy = H * 0.5F + t.position.y * H;
  const float ax = (0.5F - t.anchor_point.x) * width;
  const float ay = (0.5F - t.anchor_point.y) * height;
  LayerPlacement p;
  p.center = {cx + std::cos(theta) * ax - std::sin(theta) * ay,
              cy + std::sin(theta) * ax + std::cos(theta) * ay};
  p.size = {width, height};
  p.rotation = theta;
  p.opacity = std::clamp(t.opacity, 0.0F, 1.0F);
  if (!(p.opacity >= 0.0F)) p.opacity = 0.0F;  // NaN
  if (theta == 0.0F) {
    // Unrotated layers land on whole pixels, so sharp content stays sharp.
    const float left = std::round(p.center.x - width / 2.0F);
    const float top = std::round(p.center.y - height / 2.0F);
    p.center = {left + width / 2.0F, top + height / 2.0F};
  }
  return p;
}

float fit_scale(float cw, float ch, std::uint32_t W, std::uint32_t H) {
  if (cw > 0.0F && ch > 0.0F)
    return std::min(static_cast<float>(W) / cw, static_cast<float>(H) / ch);
  return 1.0F;
}

LayerPlacement placement_fit(const models::ClipTransform& transform, float width, float height,
                             const models::CropRect& crop, std::uint32_t canvas_width,
                             std::uint32_t canvas_height) {
  const float cw = crop.w * width;
  const float ch = crop.h * height;
  const float s = fit_scale(cw, ch, canvas_width, canvas_height);
  return place(transform, cw * s * transform.scale, ch * s * transform.scale, canvas_width,
               canvas_height);
}

LayerPlacement placement_native(const models::ClipTransform& transform, float width, float height,
                                const models::CropRect& crop, std::uint32_t canvas_width,
                                std::uint32_t canvas_height) {
  return place(transform, crop.w * width * transform.scale, crop.h * height * transform.scale,
               canvas_width, canvas_height);
}

GeneratorBox cropped_box(const GeneratorBox& box, const models::CropRect& crop) {
  return {box.x + crop.x * box.width, box.y + crop.y * box.height, crop.w * box.width,
          crop.h * box.height};
}

LayerPlacement placement_of_part(const models::ClipTransform& transform, float width, float height,
                                 const GeneratorBox& part, std::uint32_t canvas_width,
                                 std::uint32_t canvas_height) {
  const float s = transform.scale;
  LayerPlacement p = place(transform, width * s, height * s, canvas_width, canvas_height);
  const float dx = (part.x + part.width / 2.0F - width / 2.0F) * s;
  const float dy = (part.y + part.height / 2.0F - height / 2.0F) * s;
  p.center = {p.center.x + std::cos(p.rotation) * dx - std::sin(p.rotation) * dy,
              p.center.y + std::sin(p.rotation) * dx + std::cos(p.rotation) * dy};
  p.size = {part.width * s, part.height * s};
  if (p.rotation == 0.0F) {
    const float left = std::round(p.center.x - p.size.x / 2.0F);
    const float top = std::round(p.center.y - p.size.y / 2.0F);
    p.center = {left + p.size.x / 2.0F, top + p.size.y / 2.0F};
  }
  return p;
}

}  // namespace tarvane::engine
