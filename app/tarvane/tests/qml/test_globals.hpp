#pragma once
// Lets Quick Tests write the properties that only the application writes,
// as the application would: QML itself cannot assign them.

#include <memory>

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantList>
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
  // Makes both strip requests of `strip_state` (the StripState global)
  // answer `tiles`, as the application's handler answers with the tiles it
  // can place, and keeps every request for `strip_requests`: a SignalSpy
  // would run its script inside the binding that asks, and the binding
  // would take the spy's own properties for its inputs.
  Q_INVOKABLE bool answer_strips(QObject* strip_state, const QVariantList& tiles);
  // The requests answered since the last call, oldest first: the callback's
  // name followed by its arguments.
  Q_INVOKABLE QVariantList strip_requests();
  // Tells `item`'s window that the pointer left it, as the window system
  // does when the window moves or shrinks from under a still pointer.
  Q_INVOKABLE void pointer_left_window(QQuickItem* item);
  // Puts the system's pointer at (x, y) of `item`, as a person's hand does.
  Q_INVOKABLE void place_pointer(QQuickItem* item, qreal x, qreal y);

 private:
  // Shared with the handlers, which the global keeps after this object goes.
  std::shared_ptr<QVariantList> strip_requests_ = std::make_shared<QVariantList>();
};
