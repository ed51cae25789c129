// Giving the main window its keys back from a text field or a closed file dialog.

#include "shell/window_focus.hpp"

#include <QMouseEvent>
#include <QQuickItem>

namespace tarvane::shell {

bool is_text_field(const QObject* item) {
  return item != nullptr && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

TextFieldRelease::TextFieldRelease(QQuickWindow* window) : window_(window) {}

bool TextFieldRelease::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress || watched != window_) {
    return QObject::eventFilter(watched, event);
  }
  QQuickItem* field = window_->activeFocusItem();
  if (!is_text_field(field)) return false;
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
