// The accessibility interface of the window's menu rows.

#include "globals/menu_item_accessible.hpp"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include "globals/quick_accessible.hpp"

namespace tarvane::globals {
namespace {

// Pressed as a click on the row: it runs the row's command and closes the
// menu, or opens the row's submenu.
class MenuItemAccessible final : public PressableItemAccessible {
 public:
  explicit MenuItemAccessible(QQuickItem* item) : PressableItemAccessible(item, "clicked") {}

  // A submenu's row holds the submenu: its popup, whose rows are the
  // submenu's items.
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    QQuickItem* popup = submenu_popup();
    return index == 0 && popup != nullptr ? QAccessible::queryAccessibleInterface(popup) : nullptr;
  }
  [[nodiscard]] int childCount() const override { return submenu_popup() != nullptr ? 1 : 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    QQuickItem* popup = submenu_popup();
    return child != nullptr && popup != nullptr && child->object() == popup ? 0 : -1;
  }

  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::MenuItem; }

  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    if (!item_ || kind != QAccessible::Name) return {};
    return item_->property("text").toString();
  }

  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state = base_state();
    if (!item_) return state;
    state.focusable = true;
    state.focused = state.focused || item_->property("highlighted").toBool();
    if (has_submenu()) {
      state.hasPopup = true;
      state.expandable = true;
      QQuickItem* popup = submenu_popup();
      state.expanded = popup != nullptr && popup->isVisible();
    }
    return state;
  }

 private:
  [[nodiscard]] QObject* submenu() const {
    return item_ ? item_->property("subMenu").value<QObject*>() : nullptr;
  }
  [[nodiscard]] bool has_submenu() const { return submenu() != nullptr; }
  // The item the submenu draws in: its content item's parent.
  [[nodiscard]] QQuickItem* submenu_popup() const {
    QObject* menu = submenu();
    auto* content = menu != nullptr ? menu->property("contentItem").value<QQuickItem*>() : nullptr;
    return content != nullptr ? content->parentItem() : nullptr;
  }
};

QAccessibleInterface* menu_item_factory(const QString&, QObject* object) {
  if (object == nullptr || !object->inherits("QQuickMenuItem")) return nullptr;
  return new MenuItemAccessible(qobject_cast<QQuickItem*>(object));
}

}  // namespace

void install_menu_item_accessibility() {
  // Asked before the toolkit's factory, which answers for every item: the
  // factory installed last is asked first.
  QAccessible::removeFactory(&menu_item_factory);
  QAccessible::installFactory(&menu_item_factory);
}

}  // namespace tarvane::globals
