#pragma once
// The user interface's record of a caption style and its conversion into the
// model's TextStyle.

#include <string>

#include "logic/ui_records.hpp"
#include "tarvane/models/text_style.hpp"

namespace tarvane::shell {

// Colours are four 8-bit channels; the stroke, background and shadow parts
// count only while their `_on` flag is set.
struct UiTextStyle {
  std::string font;
  std::int32_t align_h = 0;  // 0 left, 2 right, anything else centred
  std::int32_t align_v = 0;  // 0 top, 2 bottom, anything else middle
  UiColor background_color;
  float background_opacity = 0.0f;
  float background_radius = 0.0f;
  std::int32_t case_ = 0;  // "case": 0 normal, 1 upper, 2 lower, 3 title
  UiColor fill;
  float letter_spacing = 0.0f;
  float line_spacing = 0.0f;
  float shadow_blur = 0.0f;
  UiColor shadow_color;
  float shadow_distance = 0.0f;
  float shadow_opacity = 0.0f;
  float size = 0.0f;
  UiColor stroke_color;
  float stroke_width = 0.0f;
  bool background_on = false;
  bool bold = false;
  bool italic = false;
  bool shadow_on = false;
  bool stroke_on = false;
  bool underline = false;
  bool wrap = false;
};

// The alpha byte of an opacity: clamped to 0..1, times 255, rounded half away
// from zero; NaN gives 0.
[[nodiscard]] std::uint8_t opacity_alpha(float opacity);

// Fill and stroke keep their own alpha; the background and shadow take their
// alpha from the matching opacity instead of their colour's. A part whose flag
// is clear is absent, whatever its other values say.
[[nodiscard]] models::TextStyle text_style_from_ui(const UiTextStyle& style);

}  // namespace tarvane::shell
