/*
 * Converts the user interface's caption style into the model's TextStyle. text_style_from_ui
 * copies the plain fields across and passes colours, alignments and letter case through small
 * helpers, which turn unknown numbers into a default instead of failing. Optional parts are
 * assigned only when switched on. No state is kept between calls.
 */
#include "logic/ui_text_style.hpp"

#include <cmath>

namespace tarvane::shell {
namespace {

models::Rgba rgba(const UiColor& c) { return {c.r, c.g, c.b, c.a}; }
models::Rgba rgb_with_alpha(const UiColor& c, float opacity) {
  return {c.r, c.g, c.b, opacity_alpha(opacity)};
}

models::TextAlignH align_h(std::int32_t v) {
  if (v == 0) return models::TextAlignH::Left;
  if (v == 2) return models::TextAlignH::Right;
  return models::TextAlignH::Center;
}

models::TextAlignV align_v(std::int32_t v) {
  if (v == 0) return models::TextAlignV::Top;
  if (v == 2) return models::TextAlignV::Bottom;
  return models::TextAlignV::Middle;
}

// Any number outside 1 to 3, negative ones included, gives normal case.
models::TextCase text_case(std::int32_t v) {
  switch (v) {
    case 1: return models::TextCase::Upper;
    case 2: return models::TextCase::Lower;
    case 3: return models::TextCase::Title;
    default: return models::TextCase::Normal;
  }
}

}  // namespace

std::uint8_t opacity_alpha(float opacity) {
  // NaN must be caught first: it fails both comparisons below, and converting it to an integer is
  // undefined.
  if (std::isnan(opacity)) return 0;
  const float clamped = opacity < 0.0f ? 0.0f : (opacity > 1.0f ? 1.0f : opacity);
  // An opacity of 0.5 gives 127.5, which rounds to 128.
  const float scaled = std::round(clamped * 255.0f);  // halves away from zero
  return static_cast<std::uint8_t>(scaled > 255.0f ? 255.0f : scaled);
}

models::TextStyle text_style_from_ui(const UiTextStyle& s) {
  models::TextStyle out;
  out.font = s.font;
  out.size = s.size;
  out.letter_spacing = s.letter_spacing;
  out.line_spacing = s.line_spacing;
  out.bold = s.bold;
  out.italic = s.italic;
  out.underline = s.underline;
  out.wrap = s.wrap;
  out.fill = rgba(s.fill);
  out.align_h = align_h(s.align_h);
  out.align_v = align_v(s.align_v);
  out.case_ = text_case(s.case_);
  // Left unassigned, the background stays as a default TextStyle has it.
  if (s.background_on) {
    out.background = models::TextBackground{.rgba = rgb_with_alpha(s.background_color,
                                                                   s.background_opacity),
                                            .radius = s.background_radius};
  }
  if (s.shadow_on) {
    out.shadow = models::TextShadow{.rgba = rgb_with_alpha(s.shadow_color, s.shadow_opacity),
                                    .blur = s.shadow_blur,
                                    .distance = s.shadow_distance};
  }
  if (s.stroke_on) {
    out.stroke = models::TextStroke{.rgba = rgba(s.stroke_color), .width = s.stroke_width};
  }
  return out;
}

}  // namespace tarvane::shell
