#pragma once
// Lets Quick Tests fill the list models that only the application writes,
// as the application would.

#include <QAbstractItemModel>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

#include "globals/record_list_model.hpp"

class TestModels : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // Replaces the rows of `model` (a model of the globals); other models are
  // left alone.
  Q_INVOKABLE void assign(QAbstractItemModel* model, const QVariantList& rows) {
    if (auto* records = qobject_cast<tarvane::globals::RecordListModel*>(model)) records->assign(rows);
  }
};
