#pragma once
// The per-clip display record the user interface shows without asking the
// engine again: labels, timing and trim room, media facts, the transform at
// the first tick, keyframes of every animatable property, effects, beats, a
// sampled speed curve, a volume envelope and the caption style.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tarvane/models/project.hpp"

namespace tarvane::engine {

struct KeyframeRow {
  std::array<float, 4> bezier{};  // x1, y1, x2, y2 for Bezier, else zeros
  std::int32_t easing = 0;        // 0 Linear .. 4 Bezier
  std::int32_t tick = 0;          // absolute timeline tick (speed curve: thousandths)
  float value = 0.0f;
  float value_y = 0.0f;           // position and anchor rows only
  friend bool operator==(const KeyframeRow&, const KeyframeRow&) = default;
};

struct EffectParamRow {
  std::string label;
  std::string name;  // parameter id
  float max = 0.0f;
  float min = 0.0f;
  float value = 0.0f;
  friend bool operator==(const EffectParamRow&, const EffectParamRow&) = default;
};

struct EffectRow {
  std::string effect_id;
  std::string name;
  std::vector<EffectParamRow> params;
  friend bool operator==(const EffectRow&, const EffectRow&) = default;
};

// The caption style as the inspector edits it.
struct UiTextStyle {
  std::string font;
  std::int32_t align_h = 1;
  std::int32_t align_v = 1;
  std::int32_t text_case = 0;
  float size = 90.0f;
  models::Rgba fill{255, 255, 255, 255};
  float letter_spacing = 0.0f;
  float line_spacing = 1.2f;
  bool bold = false, italic = false, underline = false, wrap = true;
  bool stroke_on = false;
  models::Rgba stroke_color{0, 0, 0, 255};
  float stroke_width = 6.0f;
  bool background_on = false;
  models::Rgba background_color{0, 0, 0, 255};
  float background_opacity = 1.0f;
  float background_radius = 0.0f;
  bool shadow_on = false;
  models::Rgba shadow_color{0, 0, 0, 255};
  float shadow_opacity = 230.0f / 255.0f;
  float shadow_blur = 0.15f;
  float shadow_distance = 5.0f;
  friend bool operator==(const UiTextStyle&, const UiTextStyle&) = default;
};

struct ClipInfo {
  // identity
  std::string id, media, link;
  // labels
  std::string name, kind, duration_text, speed_label, text;
  // timing
  std::int32_t start = 0, start_num = 0, start_den = 0;
  std::int32_t duration = 0, duration_num = 0, duration_den = 0;
  std::int32_t head_room = 0, tail_room = 0;
  // media
  std::uint32_t content_width = 0, content_height = 0;
  bool has_audio = false;
  float source_in_s = 0.0f;
  // generated
  std::uint32_t fill = 0;  // red in the lowest byte
  float shape_width = 0.0f, shape_height = 0.0f;
  // picture
  models::ClipTransform transform;
  models::CropRect crop;
  bool flip_h = false, flip_v = false;
  // audio
  float volume = 1.0f;
  bool has_volume_keys = false;
  float fade_in_s = 0.0f, fade_out_s = 0.0f;
  bool denoise = false, preserve_pitch = true, reversed = false;
  // speed
  float speed = 1.0f;
  bool has_ramp = false;
  float ramp_average = 1.0f;
  // lists
  std::vector<std::int32_t> beats;
  std::vector<KeyframeRow> kf_position, kf_anchor, kf_scale, kf_rotation, kf_opacity, kf_volume;
  std::vector<KeyframeRow> speed_points;
  std::vector<float> speed_samples;
  std::vector<EffectRow> effects;
  std::string volume_path;
  // style
  UiTextStyle style;

  // `raster_sizes` holds the raster size of each generated clip measured by
  // the engine (Engine::generator_extent); a missing entry reads 0 x 0.
  [[nodiscard]] static ClipInfo from_clip(
      const models::Clip& clip, const models::Project& project,
      const std::map<models::ClipId, std::pair<std::uint32_t, std::uint32_t>>& raster_sizes);
  [[nodiscard]] static std::vector<EffectRow> effect_rows(const std::vector<models::EffectInstance>& effects);
  // Empty without a ramp, else 49 samples of the speed curve.
  [[nodiscard]] static std::vector<float> speed_curve_samples(const models::Clip& clip);

  friend bool operator==(const ClipInfo&, const ClipInfo&) = default;
};

// "12.5s", "1:15", "1:02:05".
[[nodiscard]] std::string duration_label(const models::RationalTime& duration);
// "", "2x", "0.5x", "3x R", "R", "~1.1x".
[[nodiscard]] std::string speed_label(const models::Clip& clip);
// Ticks by which the clip's start could move earlier and its end later.
[[nodiscard]] std::pair<std::int32_t, std::int32_t> trim_room(const models::Clip& clip, const models::Project& project);

}  // namespace tarvane::engine
