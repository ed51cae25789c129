#pragma once
// Geometry and keys of the assistant's prompt box. The box grows with its
// text from one line to a fixed maximum and then scrolls its text; these
// helpers keep that arithmetic and the key decisions out of the bindings.
#include <QObject>
#include <QString>

#include "globals/global_base.hpp"
#include "globals/records/record_gadget.hpp"
#include "records/prompt_records.hpp"

namespace tarvane::globals {

namespace records {

struct PromptLayout : ui::PromptLayout {
  Q_GADGET
  TV_RECORD_GADGET(PromptLayout)
};

}  // namespace records

class PromptLogic final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The layout for a text `text_height` high in a panel `panel_width` wide.
  Q_INVOKABLE records::PromptLayout layout(double text_height, double panel_width) const;

  // The scroll offset (0 or negative) that keeps a caret at `caret_y` of the
  // text between 8 from the top and 24 from the bottom of the text area;
  // `offset` unchanged when the caret is already there, 0 when the text fits.
  Q_INVOKABLE double follow_caret(const records::PromptLayout& layout, double caret_y,
                                  double offset) const;
  // The same for any text box scrolled in a view `visible_height` high over
  // text `content_height` high (the caption box of the text inspector too).
  Q_INVOKABLE double keep_caret_in_view(double visible_height, double content_height, double caret_y,
                                        double offset) const;

  // What a key press in the prompt does: "send" (Return or Enter without
  // Shift), "undo" (Ctrl+Z), "redo" (Ctrl+Shift+Z, Ctrl+Y), or "" for the
  // text input's own editing. Ctrl is Control or Meta; the letter is taken
  // from the key code, because the text of a Ctrl key is a control character.
  Q_INVOKABLE QString key_action(int key, int modifiers) const;
};


}  // namespace tarvane::globals
