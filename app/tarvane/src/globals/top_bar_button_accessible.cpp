// The accessibility interface of the title bar's text buttons.

#include "globals/top_bar_button_accessible.hpp"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <cstring>

#include "globals/quick_accessible.hpp"

namespace tarvane::globals {
namespace {

// Pressed as by a left click.
class TopBarButtonAccessible final : public PressableItemAccessible {
 public:
  explicit TopBarButtonAccessible(QQuickItem* item)
      : PressableItemAccessible(item, "accessiblePressAction") {}

  [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Button; }

  [[nodiscard]] QString text(QAccessible::Text kind) const override {
    if (!item_ || kind != QAccessible::Name) return {};
    return item_->property("label").toString();
  }

  // Disabled as the button is (dimmed under a dialog), which the toolkit's
  // interface does not say.
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State state = base_state();
    state.focusable = true;
    return state;
  }
};

QAccessibleInterface* top_bar_button_factory(const QString&, QObject* object) {
  auto* item = qobject_cast<QQuickItem*>(object);
  if (item == nullptr) return nullptr;
  // The QML type's own class: "TopBarButton_QMLTYPE_<n>".
  if (std::strncmp(object->metaObject()->className(), "TopBarButton_QMLTYPE_", 21) != 0)
    return nullptr;
  return new TopBarButtonAccessible(item);
}

}  // namespace

void install_top_bar_button_accessibility() {
  // Asked before the toolkit's factory: the factory installed last is asked first.
  QAccessible::removeFactory(&top_bar_button_factory);
  QAccessible::installFactory(&top_bar_button_factory);
}

}  // namespace tarvane::globals
