// The accessibility interface of ComboBoxItem, in the place of the one the
// toolkit makes for its items.

#include "globals/combo_box_item.hpp"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickWindow>
#include <algorithm>
#include <utility>

#include "globals/quick_accessible.hpp"

namespace tarvane::globals {
namespace {

// True when assistive technology sees the item: the toolkit makes an
// interface only for the items that declare accessibility.
bool is_accessible(QQuickItem* item) { return QAccessible::queryAccessibleInterface(item) != nullptr; }

// The accessible items under `item` that have no accessible item between
// them and it, in tree order.
void collect_children(QQuickItem* item, QList<QQuickItem*>& out) {
  for (QQuickItem* child : item->childItems()) {
    if (is_accessible(child)) {
      out.push_back(child);
    } else {
      collect_children(child, out);
    }
  }
}

// The value reaches assistive technology as the field's read-only text too:
// the bridge hands a combo box's value on only through its text.
class ComboBoxAccessible final : public QuickItemAccessible<ComboBoxItem>,
                                 public QAccessibleActionInterface,
                                 public QAccessibleTextInterface {
 public:
  explicit ComboBoxAccessible(ComboBoxItem* item) : QuickItemAccessible(item) {}

  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    const QList<QQuickItem*> items = children();
    return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items.at(index)) : nullptr;
  }

  [[nodiscard]] int childCount() const override { return static_cast<int>(children().size()); }

  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    return static_cast<int>(children().indexOf(qobject_cast<QQuickItem*>(child->object())));
  }

  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ComboBox; }

  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    if (!item_) return {};
    if (kind == QAccessible::Name) return item_->accessible_name();
    if (kind == QAccessible::Value) return item_->accessible_value();
    return {};
  }

  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state = base_state();
    if (!item_) return state;
    state.focusable = true;
    state.expandable = true;
    state.expanded = item_->expanded();
    state.collapsed = !item_->expanded();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleObject::interface_cast(type);
  }

  // The text: the chosen option, which nothing selects or edits.
  [[nodiscard]] QString text(int start, int end) const override {
    const QString value = item_ ? item_->accessible_value() : QString();
    start = std::clamp(start, 0, static_cast<int>(value.size()));
    end = end < 0 ? static_cast<int>(value.size()) : std::clamp(end, start, static_cast<int>(value.size()));
    return value.mid(start, end - start);
  }
  [[nodiscard]] int characterCount() const override {
    return item_ ? static_cast<int>(item_->accessible_value().size()) : 0;
  }
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  [[nodiscard]] int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  [[nodiscard]] int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  [[nodiscard]] QRect characterRect(int) const override { return {}; }
  [[nodiscard]] int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  [[nodiscard]] QString attributes(int, int* start, int* end) const override {
    *start = *end = 0;
    return {};
  }

  [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }

  void doAction(const QString& name) override {
    if (item_ && name == pressAction()) emit item_->press_requested();
  }

  [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  [[nodiscard]] QList<QQuickItem*> children() const {
    QList<QQuickItem*> items;
    if (item_) collect_children(item_, items);
    return items;
  }
};

QAccessibleInterface* combo_box_factory(const QString&, QObject* object) {
  if (auto* item = qobject_cast<ComboBoxItem*>(object)) return new ComboBoxAccessible(item);
  return nullptr;
}

}  // namespace

ComboBoxItem::ComboBoxItem(QQuickItem* parent) : QQuickItem(parent) {
  // Asked before the toolkit's factory, which answers for every item: the
  // factory installed last is asked first.
  QAccessible::removeFactory(&combo_box_factory);
  QAccessible::installFactory(&combo_box_factory);
}

void ComboBoxItem::set_accessible_name(const QString& name) {
  if (name == accessible_name_) return;
  accessible_name_ = name;
  emit accessible_nameChanged();
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

void ComboBoxItem::set_accessible_value(const QString& value) {
  if (value == accessible_value_) return;
  const QString old = std::exchange(accessible_value_, value);
  emit accessible_valueChanged();
  if (QAccessible::isActive()) {
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
    QAccessibleTextUpdateEvent text(this, 0, old, value);
    QAccessible::updateAccessibility(&text);
  }
}

void ComboBoxItem::set_expanded(bool expanded) {
  if (expanded == expanded_) return;
  expanded_ = expanded;
  emit expandedChanged();
  if (QAccessible::isActive()) {
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace tarvane::globals
