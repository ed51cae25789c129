#include "tarvane/models/key_cut.hpp"

#include <array>
#include <cmath>

namespace tarvane::models {

namespace {

struct Point {
  double x = 0;
  double y = 0;
};

Point lerp(Point a, Point b, double s) { return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s}; }

// Every easing as the cubic bezier from (0, 0) to (1, 1) that draws it; the
// polynomials are those with x rising evenly.
std::array<Point, 4> control_points(const Easing& e) {
  const auto curve = [](double y1, double y2) {
    return std::array<Point, 4>{Point{0, 0}, Point{1.0 / 3, y1}, Point{2.0 / 3, y2}, Point{1, 1}};
  };
  switch (e.kind) {
    case Easing::Kind::Linear: return curve(1.0 / 3, 2.0 / 3);
    case Easing::Kind::EaseIn: return curve(0, 1.0 / 3);
    case Easing::Kind::EaseOut: return curve(2.0 / 3, 1);
    case Easing::Kind::EaseInOut: return curve(0, 1);
    case Easing::Kind::Bezier: break;
  }
  return {Point{0, 0}, Point{e.points[0], e.points[1]}, Point{e.points[2], e.points[3]}, Point{1, 1}};
}

// The curve's point at the blossom (u, v, w): (s, s, s) is the point at s;
// (a, a, b) and (a, b, b) are the inner control points of the part [a, b].
Point blossom(const std::array<Point, 4>& p, double u, double v, double w) {
  const Point a = lerp(p[0], p[1], u), b = lerp(p[1], p[2], u), c = lerp(p[2], p[3], u);
  const Point d = lerp(a, b, v), f = lerp(b, c, v);
  return lerp(d, f, w);
}

// The curve parameter at which x reaches `x`; x rises with the parameter
// (control x within [0, 1]), so halving finds it.
double parameter_at(const std::array<Point, 4>& p, double x) {
  double lo = 0;
  double hi = 1;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    if (blossom(p, mid, mid, mid).x < x) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return (lo + hi) / 2;
}

}  // namespace

Easing part_of_easing(const Easing& e, float from, float to) {
  if (e.kind == Easing::Kind::Linear || !(from < to)) return e.kind == Easing::Kind::Linear ? e : Easing{};
  const auto p = control_points(e);
  const double a = parameter_at(p, from);
  const double b = parameter_at(p, to);
  const Point q0 = blossom(p, a, a, a), q1 = blossom(p, a, a, b), q2 = blossom(p, a, b, b), q3 = blossom(p, b, b, b);
  const double w = q3.x - q0.x;
  const double h = q3.y - q0.y;
  if (!(w > 1e-9) || !(std::fabs(h) > 1e-6)) return Easing{};
  const auto x = [&](Point q) { return static_cast<float>(std::clamp((q.x - q0.x) / w, 0.0, 1.0)); };
  const auto y = [&](Point q) { return static_cast<float>((q.y - q0.y) / h); };
  return Easing::bezier(x(q1), y(q1), x(q2), y(q2));
}

}  // namespace tarvane::models
