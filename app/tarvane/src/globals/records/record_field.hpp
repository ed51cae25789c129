#pragma once
// Building block of the user interface's records: value types (Q_GADGETs)
// that QML reads field by field and that C++ fills directly.
//
// TV_FIELD(type, name) declares a public member `name` and a Q_PROPERTY of
// the same name bound to it; TV_FIELD_INIT adds a default value. Records
// compare field by field, so list models can tell a changed row from an
// unchanged one.

#include <QAbstractItemModel>
#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#define TV_FIELD(Type, name)             \
  Q_PROPERTY(Type name MEMBER name)      \
 public:                                 \
  Type name{};

#define TV_FIELD_INIT(Type, name, init)  \
  Q_PROPERTY(Type name MEMBER name)      \
 public:                                 \
  Type name = init;
