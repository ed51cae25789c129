#pragma once
// Where the main window's keys go after the pointer or another window took
// them: a press outside the focused text field of the editor, Enter in a
// one-line field and Escape in any field end its typing, and a closed file
// dialog hands the keys back to the main window.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

namespace tarvane::shell {

// True for the toolkit's editable text items (single- and multi-line).
[[nodiscard]] bool is_text_field(const QObject* item);

// Installed on the main window: a mouse press outside the text field that has
// the keys asks the window (`leave_text_field`) to give them back to itself,
// before the press is delivered, so the press's own target may still take
// the focus. Enter in a one-line field (which commits it) and Escape in any
// field (which drops the typing) ask the same once the field has had the
// key, so the window's shortcuts (Ctrl+Z first) act on the edit at once.
class TextFieldRelease final : public QObject {
 public:
  explicit TextFieldRelease(QQuickWindow* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QQuickWindow> window_;
};

// Activates the main window again and gives its keys to the topmost dialog
// layer or the key scope (`restore_key_focus`).
void return_keys_to_window(QQuickWindow* window);

}  // namespace tarvane::shell
