#include "logic/keyframe_sampling.hpp"

#include "tarvane/models/easing.hpp"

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
  return models::Easing::solve_bezier(g, x1, y1, x2, y2);
}

// The rows carry the model's easing numbers and bezier points, so the model's
// own easing evaluates them: the inspector shows what the preview renders.
float apply_easing(std::int32_t easing, const std::array<float, 4>& bezier, float g) {
  models::Easing e;
  if (easing >= 1 && easing <= 4) e.kind = static_cast<models::Easing::Kind>(easing);
  e.points = bezier;
  return e.apply(g);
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
