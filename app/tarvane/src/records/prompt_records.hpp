#pragma once
// The layout of the assistant's prompt box (PromptLogic::layout).

#include "records/record_fields.hpp"

namespace tarvane::ui {

// Where the parts of the prompt box go for a text of a given height, in the
// box's own coordinates (the box sits 10 in from the panel's edges):
// - box_height: clamp(text height + 16, 44, 110), 8 above and below the text;
// - overflows: the text is taller than the largest text area (box height − 16);
// - visible_height: the text area's height, box height − 16 while the text
//   overflows, else the text's own height;
// - content_height: the scrolled content's height, at least visible_height;
// - text_area_y: the text area's top, 8 while overflowing, else a short text
//   is centred;
// - text_area_width: panel width − 76 (box inset, inner padding and the
//   button column), never negative;
// - button_y: the send/stop button's top, centred, or 8 above the bottom
//   while overflowing.
#define TV_RECORD_PromptLayout(F, A) \
  F(Real, box_height)                \
  F(Bool, overflows)                 \
  F(Real, visible_height)            \
  F(Real, content_height)            \
  F(Real, text_area_y)               \
  F(Real, text_area_width)           \
  F(Real, button_y)
struct PromptLayout {
  TV_PLAIN_RECORD(PromptLayout)
};

}  // namespace tarvane::ui
