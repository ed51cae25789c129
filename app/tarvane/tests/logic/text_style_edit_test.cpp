#include "logic/text_style_edit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace tarvane::shell {
namespace {

using Style = ui::UiTextStyle;

Style clip_style() {
  Style s;
  s.bold = true;
  s.text_case = 1;
  s.stroke_on = true;
  s.align_h = 2;
  return s;
}

struct EditCase {
  TextStyleEdit edit;
  std::function<void(Style&)> change;  // the one field the edit changes
};

class TextStyleEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(TextStyleEditTest, ChangesOneFieldOfTheClipStyle) {
  Style expected = clip_style();
  GetParam().change(expected);
  EXPECT_EQ(edited_text_style(clip_style(), GetParam().edit), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextStyleEditTest,
    ::testing::Values(EditCase{TextStyleEdit::ToggleBold, [](Style& s) { s.bold = false; }},
                      EditCase{TextStyleEdit::ToggleItalic, [](Style& s) { s.italic = true; }},
                      EditCase{TextStyleEdit::ToggleUnderline, [](Style& s) { s.underline = true; }},
                      EditCase{TextStyleEdit::ToggleWrap, [](Style& s) { s.wrap = false; }},
                      EditCase{TextStyleEdit::ToggleStroke, [](Style& s) { s.stroke_on = false; }},
                      EditCase{TextStyleEdit::ToggleBackground, [](Style& s) { s.background_on = true; }},
                      EditCase{TextStyleEdit::ToggleShadow, [](Style& s) { s.shadow_on = true; }},
                      EditCase{TextStyleEdit::ResetStroke, [](Style& s) { s.stroke_on = false; }},
                      EditCase{TextStyleEdit::ResetBackground, [](Style&) {}},
                      EditCase{TextStyleEdit::ResetShadow, [](Style&) {}},
                      // The clip is upper case: its button goes back to normal,
                      // the others set their own case.
                      EditCase{TextStyleEdit::ToggleUpperCase, [](Style& s) { s.text_case = 0; }},
                      EditCase{TextStyleEdit::ToggleLowerCase, [](Style& s) { s.text_case = 2; }},
                      EditCase{TextStyleEdit::ToggleTitleCase, [](Style& s) { s.text_case = 3; }},
                      EditCase{TextStyleEdit::AlignLeft, [](Style& s) { s.align_h = 0; }},
                      EditCase{TextStyleEdit::AlignCenter, [](Style& s) { s.align_h = 1; }},
                      EditCase{TextStyleEdit::AlignRight, [](Style&) {}},
                      EditCase{TextStyleEdit::AlignTop, [](Style& s) { s.align_v = 0; }},
                      EditCase{TextStyleEdit::AlignMiddle, [](Style&) {}},
                      EditCase{TextStyleEdit::AlignBottom, [](Style& s) { s.align_v = 2; }}));

// Two clicks before the clip comes back send the same value: each reads the
// clip's flag, not the previous edit.
TEST(TextStyleEditTest, RepeatedToggleOnAnUnchangedClipRepeatsTheValue) {
  const Style clip = clip_style();
  EXPECT_EQ(edited_text_style(clip, TextStyleEdit::ToggleBold), edited_text_style(clip, TextStyleEdit::ToggleBold));
  Style normal = clip;
  normal.text_case = 0;
  EXPECT_EQ(edited_text_style(normal, TextStyleEdit::ToggleUpperCase).text_case, 1);
}

struct NumberCase {
  TextStyleNumber field;
  double value;
  std::function<float(const Style&)> stored;
  float expected;
};

class TextStyleNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TextStyleNumberTest, StoresTheRowValue) {
  const auto& c = GetParam();
  EXPECT_FLOAT_EQ(c.stored(with_style_number(clip_style(), c.field, c.value)), c.expected);
}

const auto size = [](const Style& s) { return s.size; };
const auto stroke_width = [](const Style& s) { return s.stroke_width; };
const auto background_opacity = [](const Style& s) { return s.background_opacity; };
const auto background_radius = [](const Style& s) { return s.background_radius; };
const auto shadow_opacity = [](const Style& s) { return s.shadow_opacity; };
const auto shadow_blur = [](const Style& s) { return s.shadow_blur; };
const auto shadow_distance = [](const Style& s) { return s.shadow_distance; };
const auto letter_spacing = [](const Style& s) { return s.letter_spacing; };
const auto line_spacing = [](const Style& s) { return s.line_spacing; };

INSTANTIATE_TEST_SUITE_P(
    Cases, TextStyleNumberTest,
    ::testing::Values(NumberCase{TextStyleNumber::Size, 72.0, size, 72.0f},
                      NumberCase{TextStyleNumber::Size, 5000.0, size, 240.0f},
                      NumberCase{TextStyleNumber::Size, -3.0, size, 8.0f},
                      NumberCase{TextStyleNumber::StrokeWidth, 12.5, stroke_width, 12.5f},
                      NumberCase{TextStyleNumber::BackgroundOpacity, 40.0, background_opacity, 0.4f},
                      NumberCase{TextStyleNumber::BackgroundOpacity, 140.0, background_opacity, 1.0f},
                      NumberCase{TextStyleNumber::BackgroundRadius, -5.0, background_radius, 0.0f},
                      NumberCase{TextStyleNumber::ShadowOpacity, 90.0, shadow_opacity, 0.9f},
                      NumberCase{TextStyleNumber::ShadowBlur, 15.0, shadow_blur, 0.15f},
                      NumberCase{TextStyleNumber::ShadowDistance, 50.0, shadow_distance, 50.0f},
                      NumberCase{TextStyleNumber::LetterSpacing, -20.0, letter_spacing, -20.0f},
                      NumberCase{TextStyleNumber::LineSpacing, 150.0, line_spacing, 1.5f},
                      NumberCase{TextStyleNumber::LineSpacing, 5.0, line_spacing, 0.1f},
                      // Not a number: the clip's value stays, so nothing is sent.
                      NumberCase{TextStyleNumber::ShadowBlur, std::nan(""), shadow_blur, 0.15f},
                      NumberCase{TextStyleNumber::Size, std::nan(""), size, 90.0f}));

TEST(TextStyleColorTest, StoresTheSwatchInItsField) {
  const models::Rgba red{255, 0, 0, 255};
  EXPECT_EQ(with_style_color(clip_style(), TextStyleColor::Fill, red).fill, red);
  EXPECT_EQ(with_style_color(clip_style(), TextStyleColor::Stroke, red).stroke_color, red);
  EXPECT_EQ(with_style_color(clip_style(), TextStyleColor::Background, red).background_color, red);
  EXPECT_EQ(with_style_color(clip_style(), TextStyleColor::Shadow, red).shadow_color, red);
  EXPECT_EQ(with_style_color(clip_style(), TextStyleColor::Shadow, red).fill, clip_style().fill);
}

struct FontSizeStepCase {
  float current, delta;
  std::optional<float> expected;
};

class FontSizeStepTest : public ::testing::TestWithParam<FontSizeStepCase> {};

TEST_P(FontSizeStepTest, StepsWithinTheFontSizes) {
  EXPECT_EQ(stepped_font_size(GetParam().current, GetParam().delta), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontSizeStepTest,
                         ::testing::Values(FontSizeStepCase{90.0f, 1.0f, 91.0f}, FontSizeStepCase{90.0f, -1.0f, 89.0f},
                                           // At a bound the bound is sent again.
                                           FontSizeStepCase{8.0f, -1.0f, 8.0f}, FontSizeStepCase{240.0f, 1.0f, 240.0f},
                                           FontSizeStepCase{90.0f, 0.0f, std::nullopt}));

struct SliderCase {
  float start;
  float x;
  float width;
  float pressed;
  float dragged;
};

class FontSizeSliderTest : public ::testing::TestWithParam<SliderCase> {};

// A press maps the pointer over the whole slider; a drag maps its distance
// over the knob's travel from the size at the press.
TEST_P(FontSizeSliderTest, MapsThePointerToASize) {
  const SliderCase c = GetParam();
  EXPECT_FLOAT_EQ(pressed_font_size(c.x, c.width), c.pressed);
  EXPECT_FLOAT_EQ(dragged_font_size(c.start, c.x, c.width), c.dragged);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontSizeSliderTest,
                         ::testing::Values(SliderCase{24.0f, 116.0f, 232.0f, 124.0f, 24.0f + 116.0f * 232.0f / 218.0f},
                                           SliderCase{12.0f, 58.0f, 246.0f, 8.0f + 58.0f * 232.0f / 246.0f, 70.0f},
                                           SliderCase{30.0f, 10.0f, 0.0f, 8.0f, 30.0f},
                                           SliderCase{30.0f, 10.0f, 14.0f, 8.0f + 10.0f * 232.0f / 14.0f, 30.0f}));

struct TowardCase {
  float current;
  float target;
  std::optional<float> expected;
};

class FontSizeTowardTest : public ::testing::TestWithParam<TowardCase> {};

TEST_P(FontSizeTowardTest, ClampsAndSkipsTheSameSize) {
  EXPECT_EQ(font_size_toward(GetParam().current, GetParam().target), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontSizeTowardTest,
                         ::testing::Values(TowardCase{24.0f, 124.0f, 124.0f}, TowardCase{24.0f, 300.0f, 240.0f},
                                           TowardCase{240.0f, 240.0f, std::nullopt},
                                           // Home at 8 and End at 240 send nothing.
                                           TowardCase{8.0f, 8.0f, std::nullopt},
                                           TowardCase{24.0f, std::nanf(""), std::nullopt}));

struct TypedCase {
  float current;
  std::string text;
  std::optional<float> expected;
};

class TypedFontSizeTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedFontSizeTest, ReadsClampsAndSkipsTheUnchanged) {
  EXPECT_EQ(typed_font_size(GetParam().current, GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedFontSizeTest,
    ::testing::Values(TypedCase{90.0f, "300", 240.0f}, TypedCase{90.0f, "3", 8.0f},
                      TypedCase{90.0f, "48.5", 48.5f}, TypedCase{90.0f, "90.0000001", std::nullopt},
                      TypedCase{240.0f, "300", std::nullopt}, TypedCase{90.0f, "abc", std::nullopt},
                      TypedCase{90.0f, "", std::nullopt}, TypedCase{90.0f, "12 px", std::nullopt},
                      TypedCase{90.0f, "inf", std::nullopt},
                      TypedCase{90.0f, std::string(400, '9'), 240.0f},
                      TypedCase{90.0f, "nan", std::nullopt}));

}  // namespace
}  // namespace tarvane::shell
