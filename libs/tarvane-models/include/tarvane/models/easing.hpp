#pragma once
// Shape of one keyframe segment.

#include <array>
#include <cstdint>
#include <expected>

#include "tarvane/models/model_error.hpp"

namespace tarvane::models {

struct Easing {
  enum class Kind : std::uint8_t { Linear, EaseIn, EaseOut, EaseInOut, Bezier };

  Kind kind = Kind::Linear;
  // x1, y1, x2, y2; used only by Bezier. x must lie in [0, 1], y is free.
  std::array<float, 4> points{0.0f, 0.0f, 1.0f, 1.0f};

  static constexpr Easing linear() { return Easing{}; }
  static constexpr Easing ease_in() { return Easing{Kind::EaseIn}; }
  static constexpr Easing ease_out() { return Easing{Kind::EaseOut}; }
  static constexpr Easing ease_in_out() { return Easing{Kind::EaseInOut}; }
  static constexpr Easing bezier(float x1, float y1, float x2, float y2) {
    return Easing{Kind::Bezier, {x1, y1, x2, y2}};
  }

  // Eased progress at segment progress g (no clamping for the polynomials).
  [[nodiscard]] float apply(float g) const;
  // Cubic bezier from (0,0) to (1,1), solved for x = g: at most eight Newton
  // checks then at most twenty halvings.
  [[nodiscard]] static float solve_bezier(float g, float x1, float y1, float x2, float y2);
  // Integral of the curve from 0 to x, x clamped to [0, 1] (Simpson's rule
  // with 32 intervals for Bezier).
  [[nodiscard]] float integral(float x) const;
  // Bezier control points must be finite with x in [0, 1].
  [[nodiscard]] std::expected<void, ModelError> validate() const;

  // Points take part only for Bezier.
  friend bool operator==(const Easing& a, const Easing& b) {
    return a.kind == b.kind && (a.kind != Kind::Bezier || a.points == b.points);
  }
};

}  // namespace tarvane::models
