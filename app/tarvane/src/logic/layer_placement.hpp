#pragma once
// Where a clip's layer sits on the canvas. The placement itself is the
// engine's, so that the player's geometry matches the rendered frame.

#include <cstdint>

#include "logic/keyframe_sampling.hpp"
#include "records/clip_records.hpp"

namespace tarvane::shell {

inline constexpr float kDegreesToRadians = 0.017453292f;

struct CropRect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 1.0f;
  float h = 1.0f;
};

// A layer on the canvas: centre and size in canvas pixels, angle in radians.
struct LayerPlacement {
  float centre_x = 0.0f;
  float centre_y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float angle = 0.0f;
  float opacity = 0.0f;
};

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
};

// R(angle) . v
[[nodiscard]] Vec2 rotate(Vec2 v, float angle);

// Canvas side in whole pixels: at least 1, halves away from zero; a value that
// is not finite counts as 1.
[[nodiscard]] float canvas_side(float side);

// The clip's crop, or the whole frame when the crop has no positive size.
[[nodiscard]] CropRect clip_crop(const ui::ClipInfo& clip);

// The layer of a clip with the given transform on a W x H canvas, as the
// engine places its picture; W and H are canvas sides as canvas_side returns
// them. The anchor point and anchor edits are fractions of this layer.
[[nodiscard]] LayerPlacement clip_layer_placement(const ui::ClipInfo& clip,
                                                  const ClipTransform& transform, float canvas_w,
                                                  float canvas_h);

// What the layer shows on the canvas, for the selection box, picking and Fit:
// the box a text or a shape draws inside its picture (the part its crop keeps
// of that box), moved, scaled and turned with the layer; the whole layer for
// media, a solid colour and a clip without a measured box.
[[nodiscard]] LayerPlacement clip_box_placement(const ui::ClipInfo& clip,
                                                const ClipTransform& transform, float canvas_w,
                                                float canvas_h);

// The layer's anchor point on the canvas.
[[nodiscard]] Vec2 layer_anchor_point(const LayerPlacement& placement, float anchor_x,
                                      float anchor_y);

// Whether canvas point q lies on the layer (bounds included).
[[nodiscard]] bool layer_contains(const LayerPlacement& placement, Vec2 q);

}  // namespace tarvane::shell
