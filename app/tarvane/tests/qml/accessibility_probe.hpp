#pragma once
// Asks an item what assistive technology would hear from it: its role, its
// strings and value range, and runs its actions, through the same interfaces
// the platform's accessibility bridge uses.
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AccessibilityProbe : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // The item's role, one of QAccessible::Role (Accessible.StaticText …).
  Q_INVOKABLE int role(QQuickItem* item) const;
  // The string `which` ("name", "value" or "description").
  Q_INVOKABLE QString text(QQuickItem* item, const QString& which) const;
  // Its state flags that a drop-down and a control have: "expandable",
  // "expanded", "disabled", "focusable", "checkable", "checked" (each a bool).
  Q_INVOKABLE QVariantMap state(QQuickItem* item) const;
  // The value interface's current value, minimum, maximum and step
  // ({} when the item has no value interface).
  Q_INVOKABLE QVariantMap value(QQuickItem* item) const;
  Q_INVOKABLE void set_value(QQuickItem* item, const QVariant& value) const;
  // The names of the actions the item offers, and running one of them.
  Q_INVOKABLE QStringList actions(QQuickItem* item) const;
  Q_INVOKABLE void act(QQuickItem* item, const QString& action) const;
};
