// TextStyleEdits for QML: one-field caption style edits, by logic/text_style_edit.

#include "globals/text_style_edits.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "logic/text_style_edit.hpp"
#include "records/ui_text_style.hpp"

namespace tarvane::globals {
namespace {

using shell::TextStyleColor;
using shell::TextStyleEdit;
using shell::TextStyleNumber;

// Compares the UTF-8 bytes of the name with each key in turn, so a match is exact and
// case-sensitive: "align_top" finds its entry, "Align_Top" yields nullopt. The element type and
// length are deduced from the array, which lets one function serve all three tables.
template <typename T, std::size_t N>
std::optional<T> named(const std::pair<std::string_view, T> (&table)[N], const QString& name) {
  // The byte array needs a name of its own: the key below only points into its bytes, and a
  // temporary would be destroyed before the loop reads them.
  const QByteArray utf8 = name.toUtf8();
  const std::string_view key(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  for (const auto& [n, v] : table)
    if (n == key) return v;
  return std::nullopt;
}

// These strings are the contract with the QML callers. A key changed on one side only raises no
// error, because edited() answers an unknown name with the unchanged style.
constexpr std::pair<std::string_view, TextStyleEdit> edits[] = {
    {"toggle_bold", TextStyleEdit::ToggleBold},
    {"toggle_italic", TextStyleEdit::ToggleItalic},
    {"toggle_underline", TextStyleEdit::ToggleUnderline},
    {"toggle_wrap", TextStyleEdit::ToggleWrap},
    {"toggle_stroke", TextStyleEdit::ToggleStroke},
    {"toggle_background", TextStyleEdit::ToggleBackground},
    {"toggle_shadow", TextStyleEdit::ToggleShadow},
    {"reset_stroke", TextStyleEdit::ResetStroke},
    {"reset_background", TextStyleEdit::ResetBackground},
    {"reset_shadow", TextStyleEdit::ResetShadow},
    {"toggle_upper_case", TextStyleEdit::ToggleUpperCase},
    {"toggle_lower_case", TextStyleEdit::ToggleLowerCase},
    {"toggle_title_case", TextStyleEdit::ToggleTitleCase},
    {"align_left", TextStyleEdit::AlignLeft},
    {"align_center", TextStyleEdit::AlignCenter},
    {"align_right", TextStyleEdit::AlignRight},
    {"align_top", TextStyleEdit::AlignTop},
    {"align_middle", TextStyleEdit::AlignMiddle},
    {"align_bottom", TextStyleEdit::AlignBottom},
};

// Keys accepted by with_number(); a toggle name such as "toggle_bold" is not found here, since
// each method searches its own table.
constexpr std::pair<std::string_view, TextStyleNumber> numbers[] = {
    {"size", TextStyleNumber::Size},
    {"stroke_width", TextStyleNumber::StrokeWidth},
    {"background_opacity", TextStyleNumber::BackgroundOpacity},
    {"background_radius", TextStyleNumber::BackgroundRadius},
    {"shadow_opacity", TextStyleNumber::ShadowOpacity},
    {"shadow_blur", TextStyleNumber::ShadowBlur},
    {"shadow_distance", TextStyleNumber::ShadowDistance},
    {"letter_spacing", TextStyleNumber::LetterSpacing},
    {"line_spacing", TextStyleNumber::LineSpacing},
};

// The fill key has no suffix while the other three end in "_color", so "stroke" alone matches
// nothing.
constexpr std::pair<std::string_view, TextStyleColor> colors[] = {
    {"fill", TextStyleColor::Fill},
    {"stroke_color", TextStyleColor::Stroke},
    {"background_color", TextStyleColor::Background},
    {"shadow_color", TextStyleColor::Shadow},
};

// An invalid QVariant reaches QML as undefined. The test is for presence, not for the number, so a
// size of 0 would still be passed on as a value.
QVariant size_or_undefined(std::optional<float> size) { return size ? QVariant(*size) : QVariant(); }

}  // namespace

records::UiTextStyle TextStyleEdits::edited(const records::UiTextStyle& clip_style, const QString& edit) const {
  const auto e = named(edits, edit);
  return e ? records::UiTextStyle(shell::edited_text_style(clip_style, *e)) : clip_style;
}

// The value goes on as given, with no range check at this level.
records::UiTextStyle TextStyleEdits::with_number(const records::UiTextStyle& clip_style, const QString& field,
                                                 double value) const {
  const auto f = named(numbers, field);
  return f ? records::UiTextStyle(shell::with_style_number(clip_style, *f, value)) : clip_style;
}

records::UiTextStyle TextStyleEdits::with_color(const records::UiTextStyle& clip_style, const QString& field,
                                                const QColor& color) const {
  const auto f = named(colors, field);
  if (!f) return clip_style;
  // Filled in place by the conversion below, which runs only after the field name has been
  // recognised.
  models::Rgba rgba{};
  records::field::Scalar::from_qml(color, rgba);
  return records::UiTextStyle(shell::with_style_color(clip_style, *f, rgba));
}

// Converts the style to its stored form and back, so whatever that form cannot hold drops out of
// the result.
records::UiTextStyle TextStyleEdits::stored(const records::UiTextStyle& style) const {
  return records::UiTextStyle(ui::ui_text_style(ui::text_style_from_ui(style)));
}

QVariant TextStyleEdits::font_size_toward(float current, float target) const {
  return size_or_undefined(shell::font_size_toward(current, target));
}

// Returns a plain float, unlike the optional sizes around it: a pointer position always gives a
// size.
float TextStyleEdits::pressed_font_size(float x, float width) const { return shell::pressed_font_size(x, width); }

float TextStyleEdits::dragged_font_size(float start, float dx, float width) const {
  return shell::dragged_font_size(start, dx, width);
}

QVariant TextStyleEdits::stepped_font_size(float current, float delta) const {
  return size_or_undefined(shell::stepped_font_size(current, delta));
}

QVariant TextStyleEdits::typed_font_size(float current, const QString& text) const {
  return size_or_undefined(shell::typed_font_size(current, text.toStdString()));
}

}  // namespace tarvane::globals
