// The caption style edits of the text clip inspector.

#include "logic/text_style_edit.hpp"

#include <algorithm>
#include <cmath>

#include "logic/number_format.hpp"

namespace tarvane::shell {
namespace {

// Turns an inspector action into either a whole caption style or a font size. The style functions
// copy the clip's style, change one field and return the copy, so no state is kept between edits.
// The size functions come in two kinds: those for a press or a drag return a raw size, while those
// returning an optional clamp it and are empty when there is nothing to change. A raw size is
// therefore in range only after a clamp such as the one in font_size_toward or with_style_number.
constexpr float same_size = 1e-6f;
constexpr double font_size_span = max_font_size - min_font_size;
constexpr double knob_diameter = 14.0;

// The cases exclude one another because they share one number: with case 1 set, wanting 2 gives 2
// and wanting 1 gives 0.
std::int32_t toggled_case(std::int32_t clip_case, std::int32_t wanted) {
  return clip_case == wanted ? 0 : wanted;
}

// std::clamp hands NaN back unchanged, so with_style_number and font_size_toward filter it out
// before calling this.
float clamped_size(float size) { return std::clamp(size, min_font_size, max_font_size); }

// Limits before dividing, so 45 gives 0.45 and 150 gives 1.
float percent_fraction(double percent) { return static_cast<float>(std::clamp(percent, 0.0, 100.0) / 100.0); }

}  // namespace

ui::UiTextStyle edited_text_style(const ui::UiTextStyle& clip_style, TextStyleEdit edit) {
  ui::UiTextStyle s = clip_style;
  switch (edit) {
    case TextStyleEdit::ToggleBold: s.bold = !clip_style.bold; break;
    case TextStyleEdit::ToggleItalic: s.italic = !clip_style.italic; break;
    case TextStyleEdit::ToggleUnderline: s.underline = !clip_style.underline; break;
    case TextStyleEdit::ToggleWrap: s.wrap = !clip_style.wrap; break;
    case TextStyleEdit::ToggleStroke: s.stroke_on = !clip_style.stroke_on; break;
    case TextStyleEdit::ToggleBackground: s.background_on = !clip_style.background_on; break;
    case TextStyleEdit::ToggleShadow: s.shadow_on = !clip_style.shadow_on; break;
    // A reset lowers just the flag: the stroke's width and colour stay in the style, and repeating
    // it changes nothing.
    case TextStyleEdit::ResetStroke: s.stroke_on = false; break;
    case TextStyleEdit::ResetBackground: s.background_on = false; break;
    case TextStyleEdit::ResetShadow: s.shadow_on = false; break;
    case TextStyleEdit::ToggleUpperCase: s.text_case = toggled_case(clip_style.text_case, 1); break;
    case TextStyleEdit::ToggleLowerCase: s.text_case = toggled_case(clip_style.text_case, 2); break;
    case TextStyleEdit::ToggleTitleCase: s.text_case = toggled_case(clip_style.text_case, 3); break;
    case TextStyleEdit::AlignLeft: s.align_h = 0; break;
    case TextStyleEdit::AlignCenter: s.align_h = 1; break;
    case TextStyleEdit::AlignRight: s.align_h = 2; break;
    case TextStyleEdit::AlignTop: s.align_v = 0; break;
    case TextStyleEdit::AlignMiddle: s.align_v = 1; break;
    case TextStyleEdit::AlignBottom: s.align_v = 2; break;
  }
  return s;
}

ui::UiTextStyle with_style_number(const ui::UiTextStyle& clip_style, TextStyleNumber field, double value) {
  ui::UiTextStyle s = clip_style;
  // Neither std::clamp nor std::max(value, 10.0) would stop NaN, so without this test it would be
  // stored in the style.
  if (std::isnan(value)) return s;
  switch (field) {
    case TextStyleNumber::Size: s.size = clamped_size(static_cast<float>(value)); break;
    case TextStyleNumber::StrokeWidth: s.stroke_width = static_cast<float>(value); break;
    case TextStyleNumber::BackgroundOpacity: s.background_opacity = percent_fraction(value); break;
    case TextStyleNumber::BackgroundRadius: s.background_radius = percent_fraction(value); break;
    case TextStyleNumber::ShadowOpacity: s.shadow_opacity = percent_fraction(value); break;
    case TextStyleNumber::ShadowBlur: s.shadow_blur = percent_fraction(value); break;
    case TextStyleNumber::ShadowDistance: s.shadow_distance = static_cast<float>(value); break;
    case TextStyleNumber::LetterSpacing: s.letter_spacing = static_cast<float>(value); break;
    // The floor applies to the percentage: 5 is raised to 10 and stored as 0.1, while 120 is
    // stored as 1.2.
    case TextStyleNumber::LineSpacing: s.line_spacing = static_cast<float>(std::max(value, 10.0) / 100.0); break;
  }
  return s;
}

ui::UiTextStyle with_style_color(const ui::UiTextStyle& clip_style, TextStyleColor field, const models::Rgba& color) {
  ui::UiTextStyle s = clip_style;
  switch (field) {
    case TextStyleColor::Fill: s.fill = color; break;
    case TextStyleColor::Stroke: s.stroke_color = color; break;
    case TextStyleColor::Background: s.background_color = color; break;
    case TextStyleColor::Shadow: s.shadow_color = color; break;
  }
  return s;
}

std::optional<float> font_size_toward(float current, float target) {
  // Written as a negated >= so that a NaN difference also ends here. At 240 a target of 241
  // differs by 1 and passes, then returns 240.
  if (!(std::fabs(static_cast<double>(current) - target) >= same_size)) return std::nullopt;
  return clamped_size(target);
}

std::optional<float> stepped_font_size(float current, float delta) { return font_size_toward(current, current + delta); }

float pressed_font_size(float x, float width) {
  if (!(width > 0.0f)) return min_font_size;
  // At a width of 232 a press at 116 gives 124; a press left of the slider gives less than 8.
  return static_cast<float>(min_font_size + static_cast<double>(x) * font_size_span / width);
}

float dragged_font_size(float start, float dx, float width) {
  const double travel = static_cast<double>(width) - knob_diameter;
  if (!(travel > 0.0)) return start;
  // A width of 246 leaves 232 of travel, so dragging 10 pixels adds 10 to the size.
  return static_cast<float>(start + static_cast<double>(dx) * font_size_span / travel);
}

std::optional<float> typed_font_size(float current, std::string_view text) {
  const auto typed = read_typed_number(text);
  if (!typed) return std::nullopt;
  const float size = clamped_size(*typed);
  // Compared after the clamp, unlike font_size_toward: typing 500 at size 240 clamps to 240 and
  // yields nothing.
  if (std::fabs(size - current) < same_size) return std::nullopt;
  return size;
}

}  // namespace tarvane::shell
