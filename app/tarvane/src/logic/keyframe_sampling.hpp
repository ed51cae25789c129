#pragma once
// Evaluation of a clip property from the keyframe rows of the projection. The
// rows become the model's own Param and are sampled by it, so the inspector
// shows the values the preview renders.

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "records/clip_records.hpp"
#include "tarvane/models/easing.hpp"
#include "tarvane/models/param.hpp"

namespace tarvane::shell {

// The easing of an easing number: 1 ease in, 2 ease out, 3 ease in-out, 4 the
// bezier with `bezier` as x1, y1, x2, y2; 0 and every other number linear.
[[nodiscard]] models::Easing easing_from_number(std::int32_t easing,
                                                const std::array<float, 4>& bezier);


// Cubic bezier from (0, 0) to (1, 1) solved for x = g: Newton first, then
// bisection, both bounded.
[[nodiscard]] float solve_bezier(float g, float x1, float y1, float x2, float y2);

// A non-empty row list as a keyframed Param: one keyframe per row in list
// order, at the row's timeline frame.
[[nodiscard]] models::Param scalar_param(std::span<const ui::KeyframeRow> rows);
[[nodiscard]] models::Vec2Param vec2_param(std::span<const ui::KeyframeRow> rows);

// The property at time `t` (a timeline frame): `constant` when `rows` is
// empty, else the keyframed value (held before the first and after the last).
[[nodiscard]] float sample_scalar(std::span<const ui::KeyframeRow> rows, float constant, double t);
[[nodiscard]] std::pair<float, float> sample_vec2(std::span<const ui::KeyframeRow> rows,
                                                  std::pair<float, float> constant, double t);

// A clip's transform at a frame, taken into the clip first (frames before it
// read its first frame, frames after it its last).
struct ClipTransform {
  float position_x = 0.0f;
  float position_y = 0.0f;
  float anchor_x = 0.5f;
  float anchor_y = 0.5f;
  float scale = 1.0f;
  float rotation = 0.0f;
  float opacity = 1.0f;
};

[[nodiscard]] ClipTransform clip_transform_at(const ui::ClipInfo& clip, std::int32_t frame);
// The level the user set at the frame; on ducked music the one the duck
// dips from, not the lowered one heard.
[[nodiscard]] float clip_volume_at(const ui::ClipInfo& clip, std::int32_t frame);

}  // namespace tarvane::shell
