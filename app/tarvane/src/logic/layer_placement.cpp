#include "logic/layer_placement.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvane::shell {
namespace {

LayerPlacement place(const ClipTransform& t, float size_w, float size_h, float canvas_w,
                     float canvas_h) {
  const float angle = t.rotation * kDegreesToRadians;
  const Vec2 offset = rotate({(0.5f - t.anchor_x) * size_w, (0.5f - t.anchor_y) * size_h}, angle);
  float cx = canvas_w / 2.0f + canvas_w * t.position_x + offset.x;
  float cy = canvas_h / 2.0f + canvas_h * t.position_y + offset.y;
  if (t.rotation == 0.0f) {
    // Unrotated layers start on whole pixels so that they are not resampled.
    cx = size_w / 2.0f + std::round(cx - size_w / 2.0f);
    cy = size_h / 2.0f + std::round(cy - size_h / 2.0f);
  }
  // fmax/fmin rather than clamp: a NaN opacity becomes 0 instead of staying NaN.
  const float opacity = std::fmin(std::fmax(t.opacity, 0.0f), 1.0f);
  return LayerPlacement{cx, cy, size_w, size_h, angle, opacity};
}

}  // namespace

Vec2 rotate(Vec2 v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

LayerPlacement place_media_layer(const ClipTransform& transform, float source_w, float source_h,
                                 const CropRect& crop, float canvas_w, float canvas_h) {
  const float cw = crop.w * source_w;
  const float ch = crop.h * source_h;
  const float fit = cw > 0.0f && ch > 0.0f ? std::min(canvas_w / cw, canvas_h / ch) : 1.0f;
  return place(transform, cw * fit * transform.scale, ch * fit * transform.scale, canvas_w,
               canvas_h);
}

LayerPlacement place_generated_layer(const ClipTransform& transform, const CropRect& crop,
                                     float canvas_w, float canvas_h) {
  return place(transform, crop.w * canvas_w * transform.scale, crop.h * canvas_h * transform.scale,
               canvas_w, canvas_h);
}

float canvas_side(float side) {
  if (!std::isfinite(side) || side < 1.0f) return 1.0f;
  // Sides beyond 2^24 are not whole-pixel exact in a float anyway.
  return std::round(std::min(side, 16777216.0f));
}

CropRect clip_crop(const ClipInfo& clip) {
  if (clip.crop_w > 0.0f && clip.crop_h > 0.0f) {
    return CropRect{clip.crop_x, clip.crop_y, clip.crop_w, clip.crop_h};
  }
  return CropRect{};
}

LayerPlacement clip_layer_placement(const ClipInfo& clip, const ClipTransform& transform,
                                    float canvas_w, float canvas_h) {
  const CropRect crop = clip_crop(clip);
  if (!clip.media.empty()) {
    const bool known = clip.content_width > 0 && clip.content_height > 0;
    return place_media_layer(transform, known ? float(clip.content_width) : canvas_w,
                             known ? float(clip.content_height) : canvas_h, crop, canvas_w,
                             canvas_h);
  }
  LayerPlacement placement = place_generated_layer(transform, crop, canvas_w, canvas_h);
  const bool whole = crop.x == 0.0f && crop.y == 0.0f && crop.w == 1.0f && crop.h == 1.0f;
  if (clip.content_width > 0 && clip.content_height >= 1 && whole) {
    // Generated items with a measured size (text, shapes) are as large as
    // their content; the centre stays where the canvas-sized rule put it.
    placement.width = transform.scale * float(clip.content_width);
    placement.height = transform.scale * float(clip.content_height);
  }
  return placement;
}

Vec2 layer_anchor_point(const LayerPlacement& p, float anchor_x, float anchor_y) {
  const Vec2 r = rotate({(anchor_x - 0.5f) * p.width, (anchor_y - 0.5f) * p.height}, p.angle);
  return {p.centre_x + r.x, p.centre_y + r.y};
}

bool layer_contains(const LayerPlacement& p, Vec2 q) {
  const float dx = q.x - p.centre_x;
  const float dy = q.y - p.centre_y;
  const float c = std::cos(p.angle);
  const float s = std::sin(p.angle);
  return std::fabs(dx * c + dy * s) <= p.width / 2.0f &&
         std::fabs(dy * c - dx * s) <= p.height / 2.0f;
}

}  // namespace tarvane::shell
