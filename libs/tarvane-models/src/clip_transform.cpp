/*
 * Checks, samples and edits the five properties that place a clip's picture, each of which is
 * either constant or keyframed. The single-property setters pass their input through check_value
 * before they write, so a rejected edit changes nothing. The whole-transform setters store what
 * they are given, and ClipTransform::validate applies the same limits to a complete value. Errors
 * come back as ModelError values in std::expected.
 */
#include "tarvane/models/clip_transform.hpp"

#include <cmath>

#include <fmt/format.h>
#include "tarvane/support/float_text.hpp"

namespace tarvane::models {

namespace {
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

std::unexpected<ModelError> transform_error(const char* text) {
  return std::unexpected(ModelError::invalid_transform(text));
}
std::unexpected<ModelError> parameter_error(std::string text) {
  return std::unexpected(ModelError::invalid_parameter(std::move(text)));
}

// Kind and value checks of one property edit, before anything is written.
std::expected<void, ModelError> check_value(const ClipParam& param, const ParamValue& value) {
  using K = ClipParam::Kind;
  // The kind decides which type the value must hold: position and anchor take a vec2, the other
  // three a scalar. A mismatch shows as a null pointer and is reported before the value is read.
  switch (param.kind) {
    case K::Position:
    case K::AnchorPoint: {
      const Vec2* v = value.as_vec2();
      if (v == nullptr) return parameter_error("expected a vec2 value, got a scalar");
      if (!finite(*v)) return transform_error(param.kind == K::Position ? "non-finite component" : "non-finite anchor");
      return {};
    }
    case K::Scale:
    case K::Rotation:
    case K::Opacity: {
      const float* v = value.as_scalar();
      if (v == nullptr) return parameter_error("expected a scalar value, got a vec2");
      if (!std::isfinite(*v)) return transform_error("non-finite component");
      // Zero is refused along with negatives, while opacity below accepts both of its ends, 0 and
      // 1.
      if (param.kind == K::Scale && !(*v > 0.0f)) return transform_error("scale must be positive");
      if (param.kind == K::Opacity && (*v < 0.0f || *v > 1.0f)) return transform_error("opacity must be in 0..=1");
      return {};
    }
    default:
      // Setters rely on this refusal: any other kind stops here, so their own default branches
      // have nothing to do.
      return parameter_error("parameter is not a clip transform property");
  }
}
}  // namespace

std::expected<void, ModelError> ClipTransform::validate() const {
  // Finiteness comes first because NaN makes the opacity comparisons below false and would pass
  // them.
  if (!finite(position) || !finite(anchor_point) || !std::isfinite(scale) || !std::isfinite(rotation) ||
      !std::isfinite(opacity)) {
    return transform_error("non-finite component");
  }
  if (!(scale > 0.0f)) return transform_error("scale must be positive");
  if (opacity < 0.0f || opacity > 1.0f) return transform_error("opacity must be in 0..=1");
  return {};
}

std::expected<void, ModelError> CropRect::validate() const {
  // NaN would slip through each of the comparisons below, so it has to be caught here.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) {
    return parameter_error("crop: non-finite component");
  }
  constexpr float kMin = 0.01f;
  // A side of exactly kMin passes.
  if (w < kMin || h < kMin) {
    return parameter_error(fmt::format("crop: kept region must be at least {} per axis", support::shortest_decimal(kMin)));
  }
  // Edges may touch the frame: x 0.5 with w 0.5 sums to 1 and passes, x 0.75 with w 0.5 gives 1.25
  // and fails.
  if (x < 0.0f || y < 0.0f || x + w > 1.0f || y + h > 1.0f) {
    return parameter_error("crop: kept region must lie inside the frame");
  }
  return {};
}

// A default-constructed ClipTransform supplies the second argument of each sample call, so those
// defaults live in one place. The position is a double and may fall between ticks.
ClipTransform AnimatedTransform::sample(double local) const {
  const ClipTransform d;
  return ClipTransform{position.sample(local, d.position), anchor_point.sample(local, d.anchor_point),
                       scale.sample(local, d.scale), rotation.sample(local, d.rotation),
                       opacity.sample(local, d.opacity)};
}

// Makes all five properties constant, whether or not they were keyframed before. Values are not
// checked here.
void AnimatedTransform::set_all_constant(const ClipTransform& v) {
  position.set_constant(v.position);
  anchor_point.set_constant(v.anchor_point);
  scale.set_constant(v.scale);
  rotation.set_constant(v.rotation);
  opacity.set_constant(v.opacity);
}

namespace {
template <class V>
void set_or_key(BasicParam<V>& p, std::int64_t tick, V value) {
  // Keeps a property in the mode it is in. If position is keyframed and opacity constant, set_at
  // with tick 12 writes a linear position key at 12 but changes opacity for the whole clip.
  if (p.is_constant()) {
    p.set_constant(value);
  } else {
    p.upsert_keyframe(tick, Easing::linear(), value);
  }
}
}  // namespace

void AnimatedTransform::set_at(std::int64_t tick, const ClipTransform& v) {
  set_or_key(position, tick, v.position);
  set_or_key(anchor_point, tick, v.anchor_point);
  set_or_key(scale, tick, v.scale);
  set_or_key(rotation, tick, v.rotation);
  set_or_key(opacity, tick, v.opacity);
}

std::expected<void, ModelError> AnimatedTransform::set_param_constant(const ClipParam& param,
                                                                      const ParamValue& value) {
  // This must precede the switch: it guarantees that the pointers dereferenced there are not null.
  if (auto ok = check_value(param, value); !ok) return ok;
  using K = ClipParam::Kind;
  switch (param.kind) {
    case K::Position: position.set_constant(*value.as_vec2()); break;
    case K::AnchorPoint: anchor_point.set_constant(*value.as_vec2()); break;
    case K::Scale: scale.set_constant(*value.as_scalar()); break;
    case K::Rotation: rotation.set_constant(*value.as_scalar()); break;
    case K::Opacity: opacity.set_constant(*value.as_scalar()); break;
    default: break;
  }
  return {};
}

std::expected<void, ModelError> AnimatedTransform::set_param_keyframe(const ClipParam& param, std::int64_t tick,
                                                                      const ParamValue& value, Easing easing) {
  using K = ClipParam::Kind;
  // The easing is checked first, then the property and its value.
  if (auto ok = easing.validate(); !ok) return ok;
  // Both checks run before any write, so on failure the existing keyframes are untouched. If
  // easing and value are both bad, the easing error is the one returned.
  if (auto ok = check_value(param, value); !ok) return ok;
  switch (param.kind) {
    case K::Position: position.upsert_keyframe(tick, easing, *value.as_vec2()); break;
    case K::AnchorPoint: anchor_point.upsert_keyframe(tick, easing, *value.as_vec2()); break;
    case K::Scale: scale.upsert_keyframe(tick, easing, *value.as_scalar()); break;
    case K::Rotation: rotation.upsert_keyframe(tick, easing, *value.as_scalar()); break;
    case K::Opacity: opacity.upsert_keyframe(tick, easing, *value.as_scalar()); break;
    default: break;
  }
  return {};
}

std::expected<void, ModelError> AnimatedTransform::remove_param_keyframe(const ClipParam& param, std::int64_t tick) {
  using K = ClipParam::Kind;
  bool removed = false;
  // No value is involved, so check_value is not used and the default branch has to reject other
  // kinds itself.
  switch (param.kind) {
    case K::Position: removed = position.remove_keyframe(tick); break;
    case K::AnchorPoint: removed = anchor_point.remove_keyframe(tick); break;
    case K::Scale: removed = scale.remove_keyframe(tick); break;
    case K::Rotation: removed = rotation.remove_keyframe(tick); break;
    case K::Opacity: removed = opacity.remove_keyframe(tick); break;
    default: return parameter_error("parameter is not a clip transform property");
  }
  // Removing a key that is not there is an error, not a silent success, so a repeated call with
  // the same tick fails.
  if (!removed) return parameter_error(fmt::format("no {} keyframe at tick {}", to_string(param), tick));
  return {};
}

}  // namespace tarvane::models
