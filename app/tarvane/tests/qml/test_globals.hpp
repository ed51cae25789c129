#pragma once
// Lets Quick Tests write the properties that only the application writes,
// as the application would: QML itself cannot assign them.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

class TestGlobals : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // Sets the property `name` of `global` to `value` (converted to the
  // property's type) through the global's own setter; false, with a
  // warning, when the global has no such property or the value does not
  // convert.
  Q_INVOKABLE bool set(QObject* global, const QString& name, const QVariant& value);
};
