// PromptLogic: the assistant prompt box's height, scrolling and key decisions.

#include "globals/prompt_logic.hpp"

#include <algorithm>

namespace tarvane::globals {

namespace {

constexpr double kMinBox = 44;
constexpr double kMaxBox = 110;
constexpr double kPadding = 8;       // above and below the text, and the button's margin
constexpr double kButton = 28;
constexpr double kTextInset = 76;    // 10 + 10 on each side and a 36 button column
constexpr double kCaretTop = 8;      // room kept above the caret while scrolling
constexpr double kCaretBottom = 24;  // room kept below the caret's top

}  // namespace

records::PromptLayout PromptLogic::layout(double text_height, double panel_width) const {
  const double h = text_height;
  records::PromptLayout out;
  out.box_height = std::max(std::min(std::max(h + 2 * kPadding, kMinBox), kMaxBox), kMinBox);
  const double room = std::max(out.box_height - 2 * kPadding, 0.0);
  out.overflows = room < h;
  out.visible_height = out.overflows ? room : h;
  out.content_height = std::max(out.visible_height, h);
  out.text_area_y = out.overflows ? kPadding : (room - h) / 2 + kPadding;
  out.text_area_width = std::max(panel_width - kTextInset, 0.0);
  out.button_y = out.overflows ? out.box_height - kPadding - kButton : (out.box_height - kButton) / 2;
  return out;
}

double PromptLogic::follow_caret(const records::PromptLayout& layout, double caret_y,
                                 double offset) const {
  if (!layout.overflows) return 0;  // the text fits: there is nothing to scroll
  return keep_caret_in_view(layout.visible_height, layout.content_height, caret_y, offset);
}

double PromptLogic::keep_caret_in_view(double visible_height, double content_height, double caret_y,
                                       double offset) const {
  const double v = visible_height;
  const double lowest = std::min(v - content_height, 0.0);
  if (caret_y + offset < kCaretTop) return std::min(std::max(lowest, kCaretTop - caret_y), 0.0);
  if (caret_y + offset > v - kCaretBottom) return std::min(std::max(lowest, v - caret_y - kCaretBottom), 0.0);
  return offset;
}

QString PromptLogic::key_action(int key, int modifiers) const {
  const auto mods = Qt::KeyboardModifiers(modifiers);
  const bool shift = mods.testFlag(Qt::ShiftModifier);
  const bool command = mods.testFlag(Qt::ControlModifier) || mods.testFlag(Qt::MetaModifier);
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !shift) return QStringLiteral("send");
  if (command && key == Qt::Key_Z) return shift ? QStringLiteral("redo") : QStringLiteral("undo");
  if (command && key == Qt::Key_Y) return QStringLiteral("redo");
  return {};
}

}  // namespace tarvane::globals
