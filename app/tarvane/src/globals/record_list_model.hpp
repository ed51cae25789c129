#pragma once
// A list model whose rows are records (field name -> value maps, or record
// gadgets of one type) with one role per field. Rows change in place:
// `assign` compares row by row and emits dataChanged for changed rows,
// inserting or removing only at the tail, so the delegates of rows that
// survive a new projection (a clip under drag, say) are kept. The model is
// never reset. Touch it on the UI thread only.

#include <QAbstractListModel>
#include <QHash>
#include <QMetaObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace tarvane::globals {

class RecordListModel final : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  // `fields` names the record's fields; each becomes a role of that name.
  // An empty list makes a list of plain values under the role "modelData".
  explicit RecordListModel(QStringList fields, QObject* parent = nullptr);
  // Rows are gadgets of the type `record` describes; every property is a role.
  explicit RecordListModel(const QMetaObject& record, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return static_cast<int>(rows_.size()); }
  const QStringList& fields() const { return fields_; }

  // Replaces the rows, row by row (see above).
  void assign(const QVariantList& rows);
  // Replaces one row; an index outside the list is ignored.
  void set_row(int index, const QVariant& row);
  // The row at `index` (an empty value outside the list), for QML and tests.
  Q_INVOKABLE QVariant get(int index) const;
  QVariantList rows() const { return rows_; }

 signals:
  void countChanged();

 private:
  QStringList fields_;
  QVariantList rows_;
  const QMetaObject* record_ = nullptr;  // set for gadget rows
};

}  // namespace tarvane::globals
