#pragma once
// Pieces shared by the accessibility interfaces the editor gives its own
// items in the place of the toolkit's.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>

namespace tarvane::globals {

// The interface of the nearest accessible item above `item`, else of its
// window; null without a window.
[[nodiscard]] QAccessibleInterface* accessible_parent(const QQuickItem& item);

// The item's rectangle on the screen; empty without a window.
[[nodiscard]] QRect screen_rect(const QQuickItem& item);

// Invisible (no window, hidden, transparent), disabled and focused as the
// item is; the caller adds what its role has.
[[nodiscard]] QAccessible::State item_state(const QQuickItem& item);

// What an interface for an `Item` (a QQuickItem) answers whatever its role:
// its window, the accessible item above it, its place on the screen, and its
// state as item_state gives it (invalid once the item is gone).
template <class Item>
class QuickItemAccessible : public QAccessibleObject {
 public:
  explicit QuickItemAccessible(Item* item) : QAccessibleObject(item), item_(item) {}

  [[nodiscard]] QWindow* window() const override { return item_ ? item_->window() : nullptr; }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    return item_ ? accessible_parent(*item_) : nullptr;
  }
  [[nodiscard]] QRect rect() const override { return item_ ? screen_rect(*item_) : QRect(); }

 protected:
  [[nodiscard]] QAccessible::State base_state() const {
    if (item_) return item_state(*item_);
    QAccessible::State gone;
    gone.invalid = true;
    return gone;
  }

  QPointer<Item> item_;
};

// An item pressed as it is clicked: one Press action that calls `method` of
// the item (queued, so the press runs outside the caller's request); a
// disabled item does nothing.
class PressableItemAccessible : public QuickItemAccessible<QQuickItem>,
                                public QAccessibleActionInterface {
 public:
  PressableItemAccessible(QQuickItem* item, const char* method)
      : QuickItemAccessible(item), method_(method) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return QAccessibleObject::interface_cast(type);
  }

  [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }

  void doAction(const QString& name) override {
    if (!item_ || name != pressAction() || !item_->isEnabled()) return;
    QMetaObject::invokeMethod(item_, method_, Qt::QueuedConnection);
  }

  [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  const char* method_;
};

}  // namespace tarvane::globals
