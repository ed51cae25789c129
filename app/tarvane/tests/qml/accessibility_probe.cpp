/*
 * Answers a test's questions about an item through Qt's accessibility interfaces. Each method
 * looks the item's interface up again and, where needed, asks it for its value or action
 * interface. When one is absent, getters return an empty result (`role` returns NoRole) and the
 * two methods that change something do nothing, so a test sees a failed comparison and not a
 * crash.
 */
#include "accessibility_probe.hpp"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>

namespace {

// Qt keeps ownership of the returned interface; callers must not delete it.
QAccessibleInterface* interface_of(QQuickItem* item) {
  return item == nullptr ? nullptr : QAccessible::queryAccessibleInterface(item);
}

}  // namespace

int AccessibilityProbe::role(QQuickItem* item) const {
  auto* iface = interface_of(item);
  // Passed on as a plain int, which QML can compare with the values of its Accessible enum.
  return iface == nullptr ? int(QAccessible::NoRole) : int(iface->role());
}

QString AccessibilityProbe::text(QQuickItem* item, const QString& which) const {
  auto* iface = interface_of(item);
  if (iface == nullptr) return {};
  if (which == QLatin1String("name")) return iface->text(QAccessible::Name);
  if (which == QLatin1String("value")) return iface->text(QAccessible::Value);
  if (which == QLatin1String("description")) return iface->text(QAccessible::Description);
  // An unknown `which` ends here too, so a misspelt one looks the same as an item with no such
  // text.
  return {};
}

QVariantMap AccessibilityProbe::state(QQuickItem* item) const {
  auto* iface = interface_of(item);
  if (iface == nullptr) return {};
  const QAccessible::State state = iface->state();
  // The flags are one-bit integer fields; the casts make QML receive true or false instead of a
  // number.
  return {{QStringLiteral("expandable"), bool(state.expandable)},
          {QStringLiteral("expanded"), bool(state.expanded)},
          {QStringLiteral("disabled"), bool(state.disabled)},
          {QStringLiteral("focusable"), bool(state.focusable)},
          {QStringLiteral("checkable"), bool(state.checkable)},
          {QStringLiteral("checked"), bool(state.checked)}};
}

QVariantMap AccessibilityProbe::value(QQuickItem* item) const {
  auto* iface = interface_of(item);
  auto* value = iface == nullptr ? nullptr : iface->valueInterface();
  if (value == nullptr) return {};
  return {{QStringLiteral("current"), value->currentValue()},
          {QStringLiteral("minimum"), value->minimumValue()},
          {QStringLiteral("maximum"), value->maximumValue()},
          {QStringLiteral("step"), value->minimumStepSize()}};
}

void AccessibilityProbe::set_value(QQuickItem* item, const QVariant& value) const {
  auto* iface = interface_of(item);
  // The value goes to the interface as given, with no check here against its minimum or maximum.
  if (auto* v = iface == nullptr ? nullptr : iface->valueInterface()) v->setCurrentValue(value);
}

QStringList AccessibilityProbe::actions(QQuickItem* item) const {
  auto* iface = interface_of(item);
  auto* actions = iface == nullptr ? nullptr : iface->actionInterface();
  return actions == nullptr ? QStringList{} : actions->actionNames();
}

void AccessibilityProbe::act(QQuickItem* item, const QString& action) const {
  auto* iface = interface_of(item);
  if (auto* actions = iface == nullptr ? nullptr : iface->actionInterface()) actions->doAction(action);
}
