#include "globals/prompt_logic.hpp"

#include <gtest/gtest.h>

namespace tarvane::globals {
namespace {

struct LayoutCase {
  double text_height;
  double box_height;
  bool overflows;
  double visible_height;
  double text_area_y;
  double button_y;
};

class PromptLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// The box grows with its text from 44 to 110; past 94 of text the text
// scrolls inside a 94-high area and the button drops to 8 above the bottom.
TEST_P(PromptLayoutTest, BoxFollowsTheTextHeight) {
  const auto& c = GetParam();
  const auto l = PromptLogic().layout(c.text_height, 300);
  EXPECT_EQ(l.box_height, c.box_height);
  EXPECT_EQ(l.overflows, c.overflows);
  EXPECT_EQ(l.visible_height, c.visible_height);
  EXPECT_EQ(l.content_height, std::max(c.visible_height, c.text_height));
  EXPECT_EQ(l.text_area_y, c.text_area_y);
  EXPECT_EQ(l.button_y, c.button_y);
}

INSTANTIATE_TEST_SUITE_P(Heights, PromptLayoutTest,
                         ::testing::Values(LayoutCase{0, 44, false, 0, 22, 8},
                                           LayoutCase{20, 44, false, 20, 12, 8},
                                           LayoutCase{28, 44, false, 28, 8, 8},
                                           LayoutCase{60, 76, false, 60, 8, 24},
                                           LayoutCase{94, 110, false, 94, 8, 41},
                                           LayoutCase{95, 110, true, 94, 8, 74},
                                           LayoutCase{150, 110, true, 94, 8, 74},
                                           LayoutCase{200, 110, true, 94, 8, 74}));

TEST(PromptLayout, TextAreaWidthNeverGoesNegative) {
  const PromptLogic logic;
  EXPECT_EQ(logic.layout(20, 300).text_area_width, 224);
  EXPECT_EQ(logic.layout(20, 76).text_area_width, 0);
  EXPECT_EQ(logic.layout(20, 40).text_area_width, 0);
}

struct CaretCase {
  double text_height;
  double caret_y;
  double offset;
  double expected;
};

class FollowCaretTest : public ::testing::TestWithParam<CaretCase> {};

// While the text overflows, the caret stays between 8 from the top and 24
// from the bottom of the 94-high area, within the scroll range.
TEST_P(FollowCaretTest, KeepsTheCaretInView) {
  const auto& c = GetParam();
  const PromptLogic logic;
  EXPECT_EQ(logic.follow_caret(logic.layout(c.text_height, 300), c.caret_y, c.offset), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Carets, FollowCaretTest,
                         ::testing::Values(
                             // The text fits: nothing scrolls.
                             CaretCase{60, 50, 0, 0}, CaretCase{60, 50, -12, 0},
                             // In the middle of the area: unchanged.
                             CaretCase{200, 40, 0, 0}, CaretCase{200, 100, -60, -60},
                             // Below the area: scrolled so the caret is 24 above the bottom.
                             CaretCase{200, 120, 0, -50},
                             // Last line: never beyond the end of the content.
                             CaretCase{400, 399, 0, -306},
                             // Above the area: scrolled so the caret is 8 below the top.
                             CaretCase{200, 30, -60, -22},
                             // Back to the first line: never above the start.
                             CaretCase{200, 0, -60, 0}));

struct KeyCase {
  int key;
  Qt::KeyboardModifiers modifiers;
  const char* action;
};

class PromptKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PromptKeyTest, DecidesWhatAKeyDoes) {
  const auto& c = GetParam();
  EXPECT_EQ(PromptLogic().key_action(c.key, static_cast<int>(c.modifiers)), QString::fromLatin1(c.action));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PromptKeyTest,
    ::testing::Values(KeyCase{Qt::Key_Return, Qt::NoModifier, "send"},
                      KeyCase{Qt::Key_Enter, Qt::KeypadModifier, "send"},
                      KeyCase{Qt::Key_Return, Qt::ControlModifier, "send"},
                      KeyCase{Qt::Key_Return, Qt::AltModifier, "send"},
                      KeyCase{Qt::Key_Return, Qt::ShiftModifier, ""},
                      KeyCase{Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier, ""},
                      KeyCase{Qt::Key_Z, Qt::ControlModifier, "undo"},
                      KeyCase{Qt::Key_Z, Qt::MetaModifier, "undo"},
                      KeyCase{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "redo"},
                      KeyCase{Qt::Key_Z, Qt::MetaModifier | Qt::ShiftModifier, "redo"},
                      KeyCase{Qt::Key_Y, Qt::ControlModifier, "redo"},
                      KeyCase{Qt::Key_Y, Qt::MetaModifier, "redo"},
                      KeyCase{Qt::Key_Z, Qt::NoModifier, ""},
                      KeyCase{Qt::Key_Z, Qt::AltModifier, ""},
                      KeyCase{Qt::Key_C, Qt::ControlModifier, ""},
                      KeyCase{Qt::Key_V, Qt::ControlModifier, ""}));

}  // namespace
}  // namespace tarvane::globals
