// The caption style record and the model's TextStyle, each made from the other.

#include "records/ui_text_style.hpp"

#include <cmath>

namespace tarvane::ui {
namespace {

// Converts a caption style between the model's form and the inspector's flat record, keeping no
// state between calls. On the way out, each optional part becomes an on flag plus plain fields,
// and the alpha of background and shadow is split off as a float opacity. On the way back, the
// flags decide which parts exist and the opacity is folded into the colour again, with integers
// mapped to enumerators.
models::Rgba opaque(const models::Rgba& c) { return {c[0], c[1], c[2], 255}; }
models::Rgba with_alpha(const models::Rgba& c, float opacity) {
  return {c[0], c[1], c[2], opacity_alpha(opacity)};
}
// Undoes opacity_alpha: byte 128 becomes about 0.502, which times 255 rounds to 128 again, so an
// untouched opacity survives the round trip.
float opacity_of(const models::Rgba& c) { return static_cast<float>(c[3]) / 255.0f; }

// ui_text_style writes these numbers by casting the enumerators, so the cases here and in the next
// two functions have to agree with the enumerators' values.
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
  // NaN fails both comparisons below, so it would pass the clamp and reach the integer cast, which
  // is undefined for it.
  if (std::isnan(opacity)) return 0;
  const float clamped = opacity < 0.0f ? 0.0f : (opacity > 1.0f ? 1.0f : opacity);
  const float scaled = std::round(clamped * 255.0f);  // halves away from zero
  return static_cast<std::uint8_t>(scaled > 255.0f ? 255.0f : scaled);
}

UiTextStyle ui_text_style(const models::TextStyle& s) {
  UiTextStyle u;
  u.text_case = static_cast<std::int32_t>(s.case_);
  u.font = s.font;
  u.align_h = static_cast<std::int32_t>(s.align_h);
  u.align_v = static_cast<std::int32_t>(s.align_v);
  u.size = s.size;
  u.fill = s.fill;
  u.letter_spacing = s.letter_spacing;
  u.line_spacing = s.line_spacing;
  u.bold = s.bold;
  u.italic = s.italic;
  u.underline = s.underline;
  u.wrap = s.wrap;
  if (s.stroke) {
    u.stroke_on = true;
    u.stroke_color = opaque(s.stroke->rgba);
    u.stroke_width = s.stroke->width;
  }
  if (s.background) {
    u.background_on = true;
    u.background_color = opaque(s.background->rgba);
    u.background_opacity = opacity_of(s.background->rgba);
    u.background_radius = s.background->radius;
  }
  if (s.shadow) {
    u.shadow_on = true;
    u.shadow_color = opaque(s.shadow->rgba);
    u.shadow_opacity = opacity_of(s.shadow->rgba);
    u.shadow_blur = s.shadow->blur;
    u.shadow_distance = s.shadow->distance;
  }
  return u;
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
  out.fill = s.fill;
  out.align_h = align_h(s.align_h);
  out.align_v = align_v(s.align_v);
  out.case_ = text_case(s.text_case);
  // Values under a clear flag are dropped here, so converting the result back gives the record's
  // defaults, not the earlier colour or radius.
  if (s.background_on) {
    out.background = models::TextBackground{.rgba = with_alpha(s.background_color, s.background_opacity),
                                            .radius = s.background_radius};
  }
  if (s.shadow_on) {
    out.shadow = models::TextShadow{.rgba = with_alpha(s.shadow_color, s.shadow_opacity),
                                    .blur = s.shadow_blur,
                                    .distance = s.shadow_distance};
  }
  // Stroke has no opacity field to fold in, so its colour passes through whole.
  if (s.stroke_on) out.stroke = models::TextStroke{.rgba = s.stroke_color, .width = s.stroke_width};
  return out;
}

}  // namespace tarvane::ui
