#pragma once
// A clip's placement on the canvas: animated, sampled, and its crop.

#include <cstdint>
#include <expected>

#include "tarvane/models/clip_param.hpp"
#include "tarvane/models/model_error.hpp"
#include "tarvane/models/param.hpp"

namespace tarvane::models {

// The transform at one instant. position: offset of the content centre from
// the canvas centre as fractions of canvas width/height (y down);
// anchor_point: point of the content (0.5, 0.5 is its centre); scale 1 fits
// the content in the canvas; rotation clockwise degrees; opacity 0..1.
struct ClipTransform {
  Vec2 position{0.0f, 0.0f};
  Vec2 anchor_point{0.5f, 0.5f};
  float scale = 1.0f;
  float rotation = 0.0f;
  float opacity = 1.0f;

  // InvalidTransform: "non-finite component", "scale must be positive",
  // "opacity must be in 0..=1", checked in this order.
  [[nodiscard]] std::expected<void, ModelError> validate() const;

  friend bool operator==(const ClipTransform&, const ClipTransform&) = default;
};

// Kept region of the source frame in normalised units; {0, 0, 1, 1} keeps all.
struct CropRect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 1.0f;
  float h = 1.0f;

  // InvalidParameter: "crop: non-finite component", "crop: kept region must be
  // at least 0.01 per axis", "crop: kept region must lie inside the frame".
  [[nodiscard]] std::expected<void, ModelError> validate() const;

  friend bool operator==(const CropRect&, const CropRect&) = default;
};

// The clip's transform as params; keyframe ticks are clip-local.
struct AnimatedTransform {
  Vec2Param position = Vec2Param::constant({0.0f, 0.0f});
  Vec2Param anchor_point = Vec2Param::constant({0.5f, 0.5f});
  Param scale = Param::constant(1.0f);
  Param rotation = Param::constant(0.0f);
  Param opacity = Param::constant(1.0f);

  // Same checks as ClipTransform::validate.
  [[nodiscard]] static std::expected<void, ModelError> validate(const ClipTransform& t) { return t.validate(); }

  // Every property sampled at a clip-local time; an empty keyframe list
  // samples as the property's default.
  [[nodiscard]] ClipTransform sample(double local) const;
  [[nodiscard]] ClipTransform sample_at_tick(std::int64_t tick) const { return sample(static_cast<double>(tick)); }

  // Every property becomes a constant of `v`; keyframes are dropped.
  void set_all_constant(const ClipTransform& v);
  // Constant properties take v's value; keyframed ones get a Linear keyframe
  // at `tick` (replacing one already there).
  void set_at(std::int64_t tick, const ClipTransform& v);

  // Single-property edits for Position, AnchorPoint, Scale, Rotation,
  // Opacity; any other ClipParam is refused with "parameter is not a clip
  // transform property". Everything is checked before anything is written.
  [[nodiscard]] std::expected<void, ModelError> set_param_constant(const ClipParam& param, const ParamValue& value);
  [[nodiscard]] std::expected<void, ModelError> set_param_keyframe(const ClipParam& param, std::int64_t tick,
                                                                   const ParamValue& value, Easing easing);
  [[nodiscard]] std::expected<void, ModelError> remove_param_keyframe(const ClipParam& param, std::int64_t tick);

  friend bool operator==(const AnimatedTransform&, const AnimatedTransform&) = default;
};

}  // namespace tarvane::models
