#pragma once
// Animatable values: a constant, or keyframes with an easing per segment.

#include <algorithm>
#include <concepts>
#include <string>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "tarvane/models/easing.hpp"
#include "tarvane/models/model_error.hpp"

namespace tarvane::models {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

template <class V>
struct BasicKeyframe {
  std::int64_t t = 0;  // clip-local tick, or a part of the clip for a speed curve
  V v{};
  Easing e;            // shape of the segment to the next keyframe
  // Set only on volume keys a duck wrote (see ducking.hpp): `own` is the
  // level of the clip's own volume at this key, which the duck lowered to
  // `v`; `ducking` marks a key that only the duck put there.
  std::optional<V> own;
  bool ducking = false;
  friend bool operator==(const BasicKeyframe&, const BasicKeyframe&) = default;
};

using Keyframe = BasicKeyframe<float>;
using Vec2Keyframe = BasicKeyframe<Vec2>;

struct EffectParamDef;
template <class V>
struct BasicParam;

namespace detail {
std::expected<void, ModelError> check_speed_range(const BasicParam<float>& param);
std::expected<void, ModelError> check_range(const BasicParam<float>& param, const EffectParamDef& def);
}  // namespace detail

// A constant or a keyframe list kept in strictly increasing tick order by the
// edits. A list read from a file is not checked and may even be empty;
// sampling an empty list gives the fallback the caller passes (the property's
// default).
template <class V>
struct BasicParam {
  using Keyframes = std::vector<BasicKeyframe<V>>;
  std::variant<V, Keyframes> data{V{}};

  static BasicParam constant(V v) { return BasicParam{std::variant<V, Keyframes>{std::in_place_index<0>, v}}; }
  static BasicParam keyframed(Keyframes kf) {
    return BasicParam{std::variant<V, Keyframes>{std::in_place_index<1>, std::move(kf)}};
  }

  [[nodiscard]] bool is_constant() const { return data.index() == 0; }
  [[nodiscard]] const V* constant_value() const { return std::get_if<0>(&data); }
  [[nodiscard]] const Keyframes* keyframes() const { return std::get_if<1>(&data); }
  [[nodiscard]] Keyframes* keyframes() { return std::get_if<1>(&data); }

  // Value at x (ticks, may be fractional): before the first keyframe its
  // value, after the last the last value, else the eased interpolation of the
  // segment found by binary search. Allocates nothing.
  [[nodiscard]] V sample(double x, V empty_fallback = V{}) const;
  [[nodiscard]] float sample_scalar(double x, float empty_fallback = 0.0f) const
    requires std::same_as<V, float>
  {
    return sample(x, empty_fallback);
  }
  [[nodiscard]] Vec2 sample_vec2(double x, Vec2 empty_fallback = Vec2{}) const
    requires std::same_as<V, Vec2>
  {
    return sample(x, empty_fallback);
  }

  // The param becomes the constant; keyframes are dropped.
  void set_constant(V v) { data = v; }
  // A constant becomes one keyframe (the constant is dropped); a keyframe at
  // the same tick gets the new value and easing, and with a new value it is
  // one the user set (no longer a duck's); otherwise the keyframe is
  // inserted in tick order.
  void upsert_keyframe(std::int64_t tick, Easing easing, V value);
  // Removes the keyframe at exactly `tick`; removing the only one leaves a
  // constant of its value. False when nothing was removed.
  bool remove_keyframe(std::int64_t tick);

  // Scalar checks (speed curves and effect parameters):
  // keyframes present, ticks strictly increasing, valid easings.
  [[nodiscard]] std::expected<void, ModelError> validate_keyframes() const;
  // Every value finite and within 0.05..=100.
  [[nodiscard]] std::expected<void, ModelError> check_speed_range() const
    requires std::same_as<V, float>
  {
    return detail::check_speed_range(*this);
  }
  // Every value finite and within the definition's min..=max.
  [[nodiscard]] std::expected<void, ModelError> check_range(const EffectParamDef& def) const
    requires std::same_as<V, float>
  {
    return detail::check_range(*this, def);
  }

  friend bool operator==(const BasicParam&, const BasicParam&) = default;
};

using Param = BasicParam<float>;
using Vec2Param = BasicParam<Vec2>;

// The value argument of single-property edits.
struct ParamValue {
  std::variant<float, Vec2> value{0.0f};
  static ParamValue scalar(float v) { return ParamValue{v}; }
  static ParamValue vec2(float x, float y) { return ParamValue{Vec2{x, y}}; }
  [[nodiscard]] const float* as_scalar() const { return std::get_if<float>(&value); }
  [[nodiscard]] const Vec2* as_vec2() const { return std::get_if<Vec2>(&value); }
  friend bool operator==(const ParamValue&, const ParamValue&) = default;
};

// The key tick of a speed curve at the clip's end, as a ramp is set.
inline constexpr std::int64_t kThousandths = 1000;

// Integral of a speed curve's factor over normalised clip positions 0..x
// (x clamped to [0, 1]); the key tick `span` (>= 1) is the clip's end. An
// empty keyframe list counts as the constant 1.0.
[[nodiscard]] double speed_curve_integral(const Param& curve, double x, std::int64_t span = kThousandths);

// "ramp_up", "ramp_down", "montage", "hero", "bullet" (exact, case-sensitive),
// keyed in thousandths.
[[nodiscard]] std::optional<Param> speed_curve_preset(std::string_view name);

// ---- template definitions -------------------------------------------------

namespace detail {
inline float lerp_value(float a, float b, float g) { return a + (b - a) * g; }
inline Vec2 lerp_value(Vec2 a, Vec2 b, float g) { return Vec2{a.x + (b.x - a.x) * g, a.y + (b.y - a.y) * g}; }
}  // namespace detail

template <class V>
V BasicParam<V>::sample(double x, V empty_fallback) const {
  if (const V* c = constant_value()) return *c;
  const Keyframes& kf = *keyframes();
  if (kf.empty()) return empty_fallback;
  if (x <= static_cast<double>(kf.front().t)) return kf.front().v;
  if (x >= static_cast<double>(kf.back().t)) return kf.back().v;
  // First keyframe with t > x; its predecessor is the left end of the segment.
  auto right = std::upper_bound(kf.begin(), kf.end(), x,
                                [](double xv, const BasicKeyframe<V>& k) { return xv < static_cast<double>(k.t); });
  auto left = right - 1;
  const double span = static_cast<double>(right->t) - static_cast<double>(left->t);
  const float g = static_cast<float>((x - static_cast<double>(left->t)) / span);
  return detail::lerp_value(left->v, right->v, left->e.apply(g));
}

template <class V>
void BasicParam<V>::upsert_keyframe(std::int64_t tick, Easing easing, V value) {
  if (is_constant()) {
    data = Keyframes{BasicKeyframe<V>{tick, value, easing}};
    return;
  }
  Keyframes& kf = *keyframes();
  auto it = std::lower_bound(kf.begin(), kf.end(), tick,
                             [](const BasicKeyframe<V>& k, std::int64_t t) { return k.t < t; });
  if (it != kf.end() && it->t == tick) {
    if (!(it->v == value)) *it = BasicKeyframe<V>{tick, value, easing};
    it->e = easing;
  } else {
    kf.insert(it, BasicKeyframe<V>{tick, value, easing});
  }
}

template <class V>
bool BasicParam<V>::remove_keyframe(std::int64_t tick) {
  Keyframes* kf = keyframes();
  if (kf == nullptr || kf->empty()) return false;
  auto it = std::lower_bound(kf->begin(), kf->end(), tick,
                             [](const BasicKeyframe<V>& k, std::int64_t t) { return k.t < t; });
  if (it == kf->end() || it->t != tick) return false;
  if (kf->size() == 1) {
    V last = it->v;
    data = last;
    return true;
  }
  kf->erase(it);
  return true;
}

template <class V>
std::expected<void, ModelError> BasicParam<V>::validate_keyframes() const {
  const Keyframes* kf = keyframes();
  if (kf == nullptr) return {};
  if (kf->empty()) return std::unexpected(ModelError::invalid_parameter("keyframed param with no keyframes"));
  for (std::size_t i = 1; i < kf->size(); ++i) {
    if ((*kf)[i].t <= (*kf)[i - 1].t) {
      return std::unexpected(ModelError::invalid_parameter("keyframes must be strictly sorted by tick"));
    }
  }
  for (const auto& k : *kf) {
    if (auto ok = k.e.validate(); !ok) return ok;
  }
  return {};
}

}  // namespace tarvane::models
