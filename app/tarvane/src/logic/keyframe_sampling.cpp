#include "logic/keyframe_sampling.hpp"

#include <algorithm>
#include <cmath>

namespace tarvane::shell {
namespace {

// The segment of `rows` around t as (left, right, eased progress); rows hold
// at least two entries and t lies strictly between the first and last tick.
struct Segment {
  const KeyframeRow* left;
  const KeyframeRow* right;
  float eased;
};

Segment find_segment(std::span<const KeyframeRow> rows, double t) {
  const auto after = std::ranges::upper_bound(rows, t, std::less<>{},
                                              [](const KeyframeRow& r) { return double(r.tick); });
  // upper_bound cannot return the first row (t is above its tick) nor the end
  // (t is below the last tick), but unsorted input must stay in bounds.
  const auto right_index = std::clamp<std::ptrdiff_t>(after - rows.begin(), 1,
                                                      static_cast<std::ptrdiff_t>(rows.size()) - 1);
  const KeyframeRow& left = rows[static_cast<std::size_t>(right_index - 1)];
  const KeyframeRow& right = rows[static_cast<std::size_t>(right_index)];
  const double span = double(right.tick) - double(left.tick);
  const float g = span > 0.0 ? static_cast<float>((t - double(left.tick)) / span) : 0.0f;
  return Segment{&left, &right, apply_easing(left.easing, left.bezier, g)};
}

std::int32_t clamp_into_clip(const ClipInfo& clip, std::int32_t frame) {
  const std::int64_t s = clip.start;
  const std::int64_t last = s + std::max<std::int64_t>(clip.duration, 1) - 1;
  if (frame < s) return clip.start;
  return static_cast<std::int32_t>(std::min<std::int64_t>(frame, last));
}

}  // namespace

float solve_bezier(float g, float x1, float y1, float x2, float y2) {
  if (g <= 0.0f) return 0.0f;
  if (g >= 1.0f) return 1.0f;
  const float cx = 3.0f * x1;
  const float bx = 3.0f * (x2 - x1) - cx;
  const float ax = 1.0f - cx - bx;
  const float cy = 3.0f * y1;
  const float by = 3.0f * (y2 - y1) - cy;
  const float ay = 1.0f - cy - by;
  const auto x_at = [&](float s) { return s * (cx + s * (bx + s * ax)); };
  const auto y_at = [&](float s) { return s * (cy + s * (by + s * ay)); };
  const auto dx_at = [&](float s) { return cx + s * (2.0f * bx + 3.0f * ax * s); };

  float s = g;
  for (int round = 1; round <= 8; ++round) {
    const float x = x_at(s);
    if (std::fabs(x - g) < 0.00001f) return y_at(s);
    if (round == 8) break;
    const float d = dx_at(s);
    if (std::fabs(d) < 0.000001f) break;
    s -= (x - g) / d;
  }

  float lo = 0.0f;
  float hi = 1.0f;
  s = g;
  for (int halving = 0; halving < 20; ++halving) {
    const float x = x_at(s);
    if (std::fabs(x - g) < 0.00001f) break;
    if (x < g) {
      lo = s;
    } else {
      hi = s;
    }
    s = (lo + hi) / 2.0f;
  }
  return y_at(s);
}

float apply_easing(std::int32_t easing, const std::array<float, 4>& bezier, float g) {
  switch (easing) {
    case 1:
      return g * g;
    case 2:
      return (2.0f - g) * g;
    case 3:
      return g * g * (3.0f - 2.0f * g);
    case 4:
      return solve_bezier(g, bezier[0], bezier[1], bezier[2], bezier[3]);
    default:
      return g;
  }
}

float sample_scalar(std::span<const KeyframeRow> rows, float constant, double t) {
  if (rows.empty()) return constant;
  if (t <= double(rows.front().tick)) return rows.front().value;
  if (t >= double(rows.back().tick)) return rows.back().value;
  const Segment seg = find_segment(rows, t);
  return seg.left->value + (seg.right->value - seg.left->value) * seg.eased;
}

std::pair<float, float> sample_vec2(std::span<const KeyframeRow> rows,
                                    std::pair<float, float> constant, double t) {
  if (rows.empty()) return constant;
  if (t <= double(rows.front().tick)) return {rows.front().value, rows.front().value_y};
  if (t >= double(rows.back().tick)) return {rows.back().value, rows.back().value_y};
  const Segment seg = find_segment(rows, t);
  return {seg.left->value + (seg.right->value - seg.left->value) * seg.eased,
          seg.left->value_y + (seg.right->value_y - seg.left->value_y) * seg.eased};
}

ClipTransform clip_transform_at(const ClipInfo& clip, std::int32_t frame) {
  const double t = clamp_into_clip(clip, frame);
  const auto [px, py] = sample_vec2(clip.kf_position, {clip.position_x, clip.position_y}, t);
  const auto [ax, ay] = sample_vec2(clip.kf_anchor, {clip.anchor_x, clip.anchor_y}, t);
  return ClipTransform{.position_x = px,
                       .position_y = py,
                       .anchor_x = ax,
                       .anchor_y = ay,
                       .scale = sample_scalar(clip.kf_scale, clip.scale, t),
                       .rotation = sample_scalar(clip.kf_rotation, clip.rotation, t),
                       .opacity = sample_scalar(clip.kf_opacity, clip.opacity, t)};
}

float clip_volume_at(const ClipInfo& clip, std::int32_t frame) {
  return sample_scalar(clip.kf_volume, clip.volume, clamp_into_clip(clip, frame));
}

}  // namespace tarvane::shell
