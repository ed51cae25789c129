#include "test_globals.hpp"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QtDebug>

bool TestGlobals::set(QObject* global, const QString& name, const QVariant& value) {
  if (global == nullptr) {
    qWarning() << "TestGlobals.set: no global";
    return false;
  }
  const QMetaObject* meta = global->metaObject();
  const QByteArray property = name.toUtf8();
  const int index = meta->indexOfProperty(property.constData());
  if (index < 0) {
    qWarning() << "TestGlobals.set:" << meta->className() << "has no property" << name;
    return false;
  }
  QVariant converted = value;
  const QMetaType type = meta->property(index).metaType();
  if (converted.metaType() != type && !converted.convert(type)) {
    qWarning() << "TestGlobals.set:" << name << "does not take" << value;
    return false;
  }
  if (meta->property(index).isWritable()) return meta->property(index).write(global, converted);
  // A property the application owns: its setter for tests (TV_STATE).
  const QByteArray setter = "tv_set_" + property;
  for (int i = 0; i < meta->methodCount(); ++i) {
    const QMetaMethod method = meta->method(i);
    if (method.name() != setter) continue;
    return method.invoke(global, Qt::DirectConnection,
                         QGenericArgument(type.name(), converted.constData()));
  }
  qWarning() << "TestGlobals.set:" << name << "has no setter";
  return false;
}
