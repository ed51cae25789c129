/*
 * Evaluates easing curves and their areas, checks parameter values against their limits, and turns
 * a keyframed speed curve into the amount of source played. The speed integral walks the keyframes
 * and uses each left keyframe's easing area for the stretch up to the next, so no stepping through
 * time is needed. Bezier easings have no closed form here and go through a numeric solver, which
 * relies on the x limits that validation enforces.
 */
#include "tarvane/models/param.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "tarvane/models/effect_catalog.hpp"
#include "tarvane/support/float_text.hpp"

namespace tarvane::models {

// Maps progress through a segment to a blend weight. At 0.5 ease-in gives 0.25, ease-out 0.75 and
// ease-in-out 0.5. The polynomial kinds do not clamp their input, whereas the bezier one does.
float Easing::apply(float g) const {
  switch (kind) {
    case Kind::Linear: return g;
    case Kind::EaseIn: return g * g;
    case Kind::EaseOut: return (2.0f - g) * g;
    case Kind::EaseInOut: return g * g * (3.0f - 2.0f * g);
    case Kind::Bezier: return solve_bezier(g, points[0], points[1], points[2], points[3]);
  }
  return g;
}

// Finds the curve parameter s where X(s) equals g, then returns Y(s). Newton steps come first,
// with bisection as the fallback.
float Easing::solve_bezier(float g, float x1, float y1, float x2, float y2) {
  if (g <= 0.0f) return 0.0f;
  if (g >= 1.0f) return 1.0f;
  // Polynomial coefficients of a cubic bezier whose ends are fixed at (0, 0) and (1, 1).
  const float cx = 3.0f * x1;
  const float bx = 3.0f * (x2 - x1) - cx;
  const float ax = 1.0f - cx - bx;
  const float cy = 3.0f * y1;
  const float by = 3.0f * (y2 - y1) - cy;
  const float ay = 1.0f - cy - by;
  auto X = [&](float s) { return s * (cx + s * (bx + s * ax)); };
  auto Y = [&](float s) { return s * (cy + s * (by + s * ay)); };
  auto dX = [&](float s) { return cx + s * (2.0f * bx + 3.0f * ax * s); };
  float s = g;
  for (int round = 1; round <= 8; ++round) {
    const float err = X(s) - g;
    if (std::fabs(err) < 0.00001f) return Y(s);
    // The eighth round just tests the result of the seventh step.
    if (round == 8) break;
    const float d = dX(s);
    // A nearly flat slope would throw the next step far off.
    if (std::fabs(d) < 0.000001f) break;
    s -= err / d;
  }
  // Halving needs X to rise with s, which holds while x1 and x2 lie in 0..1. Twenty halvings
  // narrow the interval to about a millionth.
  float lo = 0.0f;
  float hi = 1.0f;
  s = g;
  for (int halving = 0; halving < 20; ++halving) {
    const float x = X(s);
    if (std::fabs(x - g) < 0.00001f) break;
    if (x < g) {
      lo = s;
    } else {
      hi = s;
    }
    s = (lo + hi) / 2.0f;
  }
  return Y(s);
}

// Area under apply from 0 to x. Over the full segment linear gives 1/2, ease-in 1/3, ease-out 2/3
// and ease-in-out 1/2.
float Easing::integral(float x) const {
  x = std::clamp(x, 0.0f, 1.0f);
  switch (kind) {
    case Kind::Linear: return x * x * 0.5f;
    case Kind::EaseIn: return x * x * x / 3.0f;
    case Kind::EaseOut: return x * x - x * x * x / 3.0f;
    case Kind::EaseInOut: return x * x * x - x * x * x * x / 2.0f;
    case Kind::Bezier: {
      // Simpson's rule over 32 equal steps; the count must stay even for the alternating weights 4
      // and 2.
      const float h = x * 0.03125f;
      if (h == 0.0f) return 0.0f;
      auto f = [&](float g) { return solve_bezier(g, points[0], points[1], points[2], points[3]); };
      float sum = f(x);  // f(0) is 0
      for (int i = 1; i < 32; ++i) {
        sum += f(static_cast<float>(i) * h) * ((i % 2 == 1) ? 4.0f : 2.0f);
      }
      return h * sum / 3.0f;
    }
  }
  return 0.0f;
}

std::expected<void, ModelError> Easing::validate() const {
  if (kind != Kind::Bezier) return {};
  // Tested first because NaN would slip through the comparisons below. The y values have no
  // limits, so a curve may overshoot.
  for (float p : points) {
    if (!std::isfinite(p)) {
      return std::unexpected(ModelError::invalid_parameter("bezier easing has non-finite control point"));
    }
  }
  if (points[0] < 0.0f || points[0] > 1.0f || points[2] < 0.0f || points[2] > 1.0f) {
    return std::unexpected(ModelError::invalid_parameter("bezier easing x control points must be in 0..=1"));
  }
  return {};
}

namespace detail {

namespace {
// Stops at the first value refused. An empty keyframe list passes.
template <class F>
std::expected<void, ModelError> each_value(const Param& p, F&& check) {
  if (const float* c = p.constant_value()) return check(*c);
  for (const Keyframe& k : *p.keyframes()) {
    if (auto ok = check(k.v); !ok) return ok;
  }
  return {};
}
}  // namespace

std::expected<void, ModelError> check_speed_range(const Param& param) {
  return each_value(param, [](float v) -> std::expected<void, ModelError> {
    if (std::isfinite(v) && v >= 0.05f && v <= 100.0f) return {};
    return std::unexpected(ModelError::invalid_parameter(
        fmt::format("speed ramp value {} must be within {}..={}", support::shortest_decimal(v),
                    support::shortest_decimal(0.05f), support::shortest_decimal(100.0f))));
  });
}

std::expected<void, ModelError> check_range(const Param& param, const EffectParamDef& def) {
  return each_value(param, [&](float v) -> std::expected<void, ModelError> {
    if (std::isfinite(v) && v >= def.min && v <= def.max) return {};
    return std::unexpected(ModelError::invalid_parameter(
        fmt::format("{} = {} out of range [{}, {}]", def.id, support::shortest_decimal(v),
                    support::shortest_decimal(def.min), support::shortest_decimal(def.max))));
  });
}

}  // namespace detail

// Integrates speed from the start to x, a fraction of the span; the result is in spans too. A
// constant speed of 2 gives 1.0 at x = 0.5.
double speed_curve_integral(const Param& curve, double x, std::int64_t span) {
  x = std::clamp(x, 0.0, 1.0);
  if (const float* c = curve.constant_value()) return x * static_cast<double>(*c);
  const auto& kf = *curve.keyframes();
  // A list read from a file may be empty: no ramp.
  if (kf.empty()) return x;
  const double end = static_cast<double>(std::max<std::int64_t>(span, 1));
  auto pos = [end](const Keyframe& k) { return static_cast<double>(k.t) / end; };
  // The first value holds before the first keyframe, as the last one does after the final
  // keyframe.
  double sum = std::min(x, pos(kf.front())) * static_cast<double>(kf.front().v);
  for (std::size_t i = 0; i + 1 < kf.size(); ++i) {
    const double p0 = pos(kf[i]);
    if (!(x > p0)) break;
    const double p1 = pos(kf[i + 1]);
    const double len = p1 - p0;
    // Two keyframes at one time make a jump in speed and add no area.
    if (len > 0.0) {
      const float f = static_cast<float>((std::min(x, p1) - p0) / len);
      const double v0 = kf[i].v;
      const double v1 = kf[i + 1].v;
      // Going from 1 to 3 linearly over a full segment gives 1 + 2 * 0.5 = 2, the mean speed,
      // which is then scaled by the segment's length.
      sum += len * (static_cast<double>(f) * v0 + (v1 - v0) * static_cast<double>(kf[i].e.integral(f)));
    }
  }
  const double pn = pos(kf.back());
  if (x > pn) sum += (x - pn) * static_cast<double>(kf.back().v);
  return sum;
}

// Keyframe times run from 0 to 1000, so they fill the curve when it is read with a span of 1000.
// The last keyframe's easing has no effect on speed_curve_integral. Unknown names give nullopt.
std::optional<Param> speed_curve_preset(std::string_view name) {
  auto k = [](std::int64_t t, float v, Easing e) { return Keyframe{t, v, e}; };
  const Easing lin = Easing::linear();
  const Easing io = Easing::ease_in_out();
  if (name == "ramp_up") return Param::keyframed({k(0, 0.4f, Easing::ease_in()), k(1000, 2.5f, lin)});
  if (name == "ramp_down") return Param::keyframed({k(0, 2.5f, Easing::ease_out()), k(1000, 0.4f, lin)});
  if (name == "montage") return Param::keyframed({k(0, 2.0f, io), k(500, 0.5f, io), k(1000, 2.0f, lin)});
  if (name == "hero") return Param::keyframed({k(0, 1.5f, io), k(500, 0.3f, io), k(1000, 1.5f, lin)});
  if (name == "bullet") {
    return Param::keyframed({k(0, 3.0f, io), k(400, 0.25f, io), k(600, 0.25f, io), k(1000, 3.0f, lin)});
  }
  return std::nullopt;
}

}  // namespace tarvane::models
