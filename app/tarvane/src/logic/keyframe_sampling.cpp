// Sampling a clip property from the projection's keyframe rows.

#include "logic/keyframe_sampling.hpp"

#include <algorithm>

namespace tarvane::shell {
namespace {

// Frames before the clip read its first frame, frames after it its last; a
// clip without length counts as one frame long.
std::int32_t clamp_into_clip(const ui::ClipInfo& clip, std::int32_t frame) {
  const std::int64_t s = clip.start;
  const std::int64_t last = s + std::max<std::int64_t>(clip.duration, 1) - 1;
  if (frame < s) return clip.start;
  return static_cast<std::int32_t>(std::min<std::int64_t>(frame, last));
}

template <class V, class Value>
models::BasicParam<V> to_param(std::span<const ui::KeyframeRow> rows, Value value) {
  typename models::BasicParam<V>::Keyframes keyframes;
  keyframes.reserve(rows.size());
  for (const auto& row : rows) {
    keyframes.push_back({.t = row.tick, .v = value(row), .e = easing_from_number(row.easing, row.bezier)});
  }
  return models::BasicParam<V>::keyframed(std::move(keyframes));
}

}  // namespace

models::Easing easing_from_number(std::int32_t easing, const std::array<float, 4>& bezier) {
  switch (easing) {
    case 1: return models::Easing::ease_in();
    case 2: return models::Easing::ease_out();
    case 3: return models::Easing::ease_in_out();
    case 4: return models::Easing::bezier(bezier[0], bezier[1], bezier[2], bezier[3]);
    default: return models::Easing::linear();
  }
}

float solve_bezier(float g, float x1, float y1, float x2, float y2) {
  return models::Easing::solve_bezier(g, x1, y1, x2, y2);
}

models::Param scalar_param(std::span<const ui::KeyframeRow> rows) {
  return to_param<float>(rows, [](const ui::KeyframeRow& r) { return r.value; });
}

models::Vec2Param vec2_param(std::span<const ui::KeyframeRow> rows) {
  return to_param<models::Vec2>(rows, [](const ui::KeyframeRow& r) {
    return models::Vec2{r.value, r.value_y};
  });
}

float sample_scalar(std::span<const ui::KeyframeRow> rows, float constant, double t) {
  if (rows.empty()) return constant;
  return scalar_param(rows).sample_scalar(t);
}

std::pair<float, float> sample_vec2(std::span<const ui::KeyframeRow> rows,
                                    std::pair<float, float> constant, double t) {
  if (rows.empty()) return constant;
  const models::Vec2 v = vec2_param(rows).sample_vec2(t);
  return {v.x, v.y};
}

ClipTransform clip_transform_at(const ui::ClipInfo& clip, std::int32_t frame) {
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

float clip_volume_at(const ui::ClipInfo& clip, std::int32_t frame) {
  if (clip.ducked) return sample_scalar(clip.kf_own_volume, clip.own_volume, clamp_into_clip(clip, frame));
  return sample_scalar(clip.kf_volume, clip.volume, clamp_into_clip(clip, frame));
}

}  // namespace tarvane::shell
