#pragma once
// The caption style edits of the text clip inspector. Every edit starts from
// the clip's own style (never from an earlier unsent edit) and changes one
// field; a toggle negates the clip's flag, so two quick clicks before the
// clip comes back send the same value twice rather than cancelling out.

#include <optional>
#include <string_view>

#include "records/clip_records.hpp"

namespace tarvane::shell {

// The font sizes a caption may have.
inline constexpr float min_font_size = 8.0f;
inline constexpr float max_font_size = 240.0f;

enum class TextStyleEdit {
  ToggleBold,
  ToggleItalic,
  ToggleUnderline,
  ToggleWrap,
  ToggleStroke,
  ToggleBackground,
  ToggleShadow,
  ResetStroke,
  ResetBackground,
  ResetShadow,
  ToggleUpperCase,
  ToggleLowerCase,
  ToggleTitleCase,
  AlignLeft,
  AlignCenter,
  AlignRight,
  AlignTop,
  AlignMiddle,
  AlignBottom,
};

// The numeric fields the inspector's rows and font size field write.
enum class TextStyleNumber {
  Size,               // clamped to the font sizes
  StrokeWidth,        // stored as given
  BackgroundOpacity,  // a percentage, clamped to 0..100 and stored as a fraction
  BackgroundRadius,   // likewise
  ShadowOpacity,      // likewise
  ShadowBlur,         // likewise
  ShadowDistance,     // stored as given
  LetterSpacing,      // pixels, stored as given (negative tightens)
  LineSpacing,        // a percentage of at least 10, stored as a factor
};

enum class TextStyleColor { Fill, Stroke, Background, Shadow };

// `clip_style` with one flag, case or alignment edit applied. A case button
// sets its case, or back to normal when the clip already has it.
[[nodiscard]] ui::UiTextStyle edited_text_style(const ui::UiTextStyle& clip_style, TextStyleEdit edit);

// `clip_style` with `field` set from a row's value; a value that is not a
// number leaves the style as it is, so nothing is sent.
[[nodiscard]] ui::UiTextStyle with_style_number(const ui::UiTextStyle& clip_style, TextStyleNumber field,
                                                double value);

[[nodiscard]] ui::UiTextStyle with_style_color(const ui::UiTextStyle& clip_style, TextStyleColor field,
                                               const models::Rgba& color);

// The font size the slider moves to when asked for `target`, clamped; empty
// when `target` is within 1e-6 of `current` or not a number. The test comes
// before the clamp, so asking past a bound resends the bound and the preview
// still answers the key.
[[nodiscard]] std::optional<float> font_size_toward(float current, float target);

// `font_size_toward` a step of `delta` from `current`.
[[nodiscard]] std::optional<float> stepped_font_size(float current, float delta);

// The unclamped size under a press at `x` on a slider `width` wide: the whole
// width spans the font sizes; a slider without width gives the smallest.
[[nodiscard]] float pressed_font_size(float x, float width);

// The unclamped size after dragging `dx` from a press at size `start`: the
// knob's travel (the width less its 14 px) spans the font sizes; without
// travel the size stays.
[[nodiscard]] float dragged_font_size(float start, float dx, float width);

// The font size typed as `text` (read_typed_number), clamped; empty when the
// text is no number or the clamped value is within 1e-6 of `current`, so
// Enter followed by leaving the field sends once.
[[nodiscard]] std::optional<float> typed_font_size(float current, std::string_view text);

}  // namespace tarvane::shell
