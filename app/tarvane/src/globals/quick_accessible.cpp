// Pieces shared by the editor's own accessibility interfaces.

#include "globals/quick_accessible.hpp"

#include <QQuickWindow>

namespace tarvane::globals {

QAccessibleInterface* accessible_parent(const QQuickItem& item) {
  QQuickWindow* window = item.window();
  QQuickItem* content = window != nullptr ? window->contentItem() : nullptr;
  for (QQuickItem* up = item.parentItem(); up != nullptr; up = up->parentItem()) {
    if (up == content) break;
    if (QAccessibleInterface* found = QAccessible::queryAccessibleInterface(up)) return found;
  }
  return window != nullptr ? QAccessible::queryAccessibleInterface(window) : nullptr;
}

QRect screen_rect(const QQuickItem& item) {
  if (item.window() == nullptr) return {};
  const QRectF scene = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
  return QRect(item.window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

QAccessible::State item_state(const QQuickItem& item) {
  QAccessible::State state;
  const QQuickWindow* window = item.window();
  state.invisible = window == nullptr || !window->isVisible() || !item.isVisible() || item.opacity() <= 0;
  state.disabled = !item.isEnabled();
  state.focused = item.hasActiveFocus();
  return state;
}

}  // namespace tarvane::globals
