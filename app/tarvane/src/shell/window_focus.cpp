// Giving the main window its keys back from a text field or a closed file dialog.

#include "shell/window_focus.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>

namespace tarvane::shell {

bool is_text_field(const QObject* item) {
  return item != nullptr && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

namespace {

// Enter in a one-line field, Escape in any: the keys that end its typing.
bool ends_typing(const QQuickItem* field, const QKeyEvent& key) {
  if (key.key() == Qt::Key_Escape) return true;
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && field->inherits("QQuickTextInput");
}

}  // namespace

TextFieldRelease::TextFieldRelease(QQuickWindow* window) : window_(window) {}

bool TextFieldRelease::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress;
  if ((!press && event->type() != QEvent::KeyPress) || watched != window_) {
    return QObject::eventFilter(watched, event);
  }
  QQuickItem* field = window_->activeFocusItem();
  if (!is_text_field(field)) return false;
  if (!press) {
    // Queued: the field takes the key first and commits or drops its typing.
    if (ends_typing(field, *static_cast<QKeyEvent*>(event)))
      QMetaObject::invokeMethod(window_, "leave_text_field", Qt::QueuedConnection);
    return false;
  }
  const QPointF at = static_cast<QMouseEvent*>(event)->scenePosition();
  if (field->contains(field->mapFromScene(at))) return false;
  QMetaObject::invokeMethod(window_, "leave_text_field");
  return false;
}

void return_keys_to_window(QQuickWindow* window) {
  if (window == nullptr) return;
  window->requestActivate();
  QMetaObject::invokeMethod(window, "restore_key_focus");
}

}  // namespace tarvane::shell
