// Where a clip's layer sits on the canvas, as the engine places it.

#include "logic/layer_placement.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tarvane/engine/placement.hpp"

namespace tarvane::shell {
namespace {

models::ClipTransform to_model(const ClipTransform& t) {
  models::ClipTransform m;
  m.position = {t.position_x, t.position_y};
  m.anchor_point = {t.anchor_x, t.anchor_y};
  m.scale = t.scale;
  m.rotation = t.rotation;
  m.opacity = t.opacity;
  return m;
}

models::CropRect to_model(const CropRect& c) { return models::CropRect{c.x, c.y, c.w, c.h}; }

// Canvas sides travel to the engine as whole pixels; canvas_side keeps the
// conversion defined for any float.
std::uint32_t whole_side(float side) { return static_cast<std::uint32_t>(canvas_side(side)); }

LayerPlacement from_engine(const compositor::LayerPlacement& p) {
  return LayerPlacement{p.center.x, p.center.y, p.size.x, p.size.y, p.rotation, p.opacity};
}

}  // namespace

Vec2 rotate(Vec2 v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float canvas_side(float side) {
  if (!std::isfinite(side) || side < 1.0f) return 1.0f;
  // Sides beyond 2^24 are not whole-pixel exact in a float anyway.
  return std::round(std::min(side, 16777216.0f));
}

CropRect clip_crop(const ui::ClipInfo& clip) {
  if (clip.crop_w > 0.0f && clip.crop_h > 0.0f) {
    return CropRect{clip.crop_x, clip.crop_y, clip.crop_w, clip.crop_h};
  }
  return CropRect{};
}

// A text or a shape: a crop or a flip acts on the box it draws, inside its
// canvas-sized picture.
bool draws_a_box(const ui::ClipInfo& clip) {
  return clip.media.empty() &&
         (clip.kind == "text" || clip.kind == "rect" || clip.kind == "ellipse");
}

LayerPlacement clip_layer_placement(const ui::ClipInfo& clip, const ClipTransform& transform,
                                    float canvas_w, float canvas_h) {
  // A text's or a shape's crop cuts its box where the whole picture shows it:
  // the layer, whose fractions the anchor point is given in, stays the picture.
  const CropRect crop = draws_a_box(clip) ? CropRect{} : clip_crop(clip);
  const bool known = clip.content_width > 0 && clip.content_height > 0;
  if (!clip.media.empty()) {
    return from_engine(engine::placement_fit(
        to_model(transform), known ? float(clip.content_width) : canvas_w,
        known ? float(clip.content_height) : canvas_h, to_model(crop), whole_side(canvas_w),
        whole_side(canvas_h)));
  }
  // Generated pictures are already at canvas scale: the canvas itself, or the
  // picture's measured size (a text grows past the canvas with its ink).
  return from_engine(engine::placement_native(
      to_model(transform), known ? float(clip.content_width) : canvas_w,
      known ? float(clip.content_height) : canvas_h, to_model(crop), whole_side(canvas_w),
      whole_side(canvas_h)));
}

LayerPlacement clip_box_placement(const ui::ClipInfo& clip, const ClipTransform& transform,
                                  float canvas_w, float canvas_h) {
  LayerPlacement placement = clip_layer_placement(clip, transform, canvas_w, canvas_h);
  if (!draws_a_box(clip) || !(clip.box_width > 0.0f) || !(clip.box_height > 0.0f)) return placement;
  const bool known = clip.content_width > 0 && clip.content_height > 0;
  const float picture_w = known ? float(clip.content_width) : canvas_w;
  const float picture_h = known ? float(clip.content_height) : canvas_h;
  // The box in the picture's pixels, then what the crop keeps of it.
  const engine::GeneratorBox box{picture_w / 2.0f + clip.box_x - clip.box_width / 2.0f,
                                 picture_h / 2.0f + clip.box_y - clip.box_height / 2.0f,
                                 clip.box_width, clip.box_height};
  const CropRect crop = clip_crop(clip);
  return from_engine(engine::placement_of_part(to_model(transform), picture_w, picture_h,
                                               engine::cropped_box(box, to_model(crop)),
                                               whole_side(canvas_w), whole_side(canvas_h)));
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
