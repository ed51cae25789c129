// The accessibility interface of the timeline toolbar's buttons and of the
// rows of its overflow menu.

#include "globals/tool_button_accessible.hpp"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <cstring>

#include "globals/quick_accessible.hpp"

namespace tarvane::globals {
namespace {

// Pressed as clicked.
class ToolButtonAccessible final : public PressableItemAccessible {
 public:
  explicit ToolButtonAccessible(QQuickItem* item)
      : PressableItemAccessible(item, "accessiblePressAction") {}

  [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  [[nodiscard]] QAccessible::Role role() const override {
    return flag("exclusive") ? QAccessible::RadioButton : QAccessible::Button;
  }

  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    if (!item_) return {};
    if (kind == QAccessible::Name) return item_->property("title").toString();
    if (kind == QAccessible::Description) return item_->property("shortcut").toString();
    return {};
  }

  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state = base_state();
    state.checkable = flag("toggle");
    state.checked = state.checkable && flag("lit");
    return state;
  }

 private:
  [[nodiscard]] bool flag(const char* name) const {
    return item_ && item_->property(name).toBool();
  }
};

bool is_type(const QObject* object, const char* prefix) {
  return std::strncmp(object->metaObject()->className(), prefix, std::strlen(prefix)) == 0;
}

QAccessibleInterface* tool_button_factory(const QString&, QObject* object) {
  auto* item = qobject_cast<QQuickItem*>(object);
  if (item == nullptr) return nullptr;
  // The QML types' own classes: "ToolbarButton_QMLTYPE_<n>" and the like.
  if (!is_type(object, "ToolbarButton_QMLTYPE_") &&
      !is_type(object, "TimelineToolbarMenuRow_QMLTYPE_")) {
    return nullptr;
  }
  return new ToolButtonAccessible(item);
}

}  // namespace

void install_tool_button_accessibility() {
  // Asked before the toolkit's factory: the factory installed last is asked first.
  QAccessible::removeFactory(&tool_button_factory);
  QAccessible::installFactory(&tool_button_factory);
}

}  // namespace tarvane::globals
