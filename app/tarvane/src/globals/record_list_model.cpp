#include "globals/record_list_model.hpp"

#include <QMetaProperty>
#include <utility>

namespace tarvane::globals {
namespace {
constexpr int kFirstRole = Qt::UserRole + 1;
}

RecordListModel::RecordListModel(QStringList fields, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)) {}

RecordListModel::RecordListModel(const QMetaObject& record, QObject* parent)
    : QAbstractListModel(parent), record_(&record) {
  for (int i = record.propertyOffset(); i < record.propertyCount(); ++i)
    fields_.push_back(QString::fromLatin1(record.property(i).name()));
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const QVariant& row = rows_.at(index.row());
  if (fields_.isEmpty()) return role == kFirstRole ? row : QVariant();
  const int field = role - kFirstRole;
  if (field < 0 || field >= fields_.size()) return {};
  if (record_ != nullptr) {
    if (row.metaType().metaObject() != record_) return {};
    return record_->property(record_->propertyOffset() + field).readOnGadget(row.constData());
  }
  return row.toMap().value(fields_.at(field));
}

QHash<int, QByteArray> RecordListModel::roleNames() const {
  QHash<int, QByteArray> names;
  if (fields_.isEmpty()) {
    names.insert(kFirstRole, "modelData");
    return names;
  }
  for (int i = 0; i < fields_.size(); ++i) names.insert(kFirstRole + i, fields_.at(i).toUtf8());
  return names;
}

void RecordListModel::assign(const QVariantList& rows) {
  const int old_count = count();
  const int new_count = static_cast<int>(rows.size());
  const int common = std::min(old_count, new_count);
  for (int i = 0; i < common; ++i) {
    if (rows_.at(i) == rows.at(i)) continue;
    rows_[i] = rows.at(i);
    emit dataChanged(index(i), index(i));
  }
  if (new_count < old_count) {
    beginRemoveRows(QModelIndex(), new_count, old_count - 1);
    rows_.erase(rows_.begin() + new_count, rows_.end());
    endRemoveRows();
  } else if (new_count > old_count) {
    beginInsertRows(QModelIndex(), old_count, new_count - 1);
    for (int i = old_count; i < new_count; ++i) rows_.append(rows.at(i));
    endInsertRows();
  }
  if (new_count != old_count) emit countChanged();
}

void RecordListModel::set_row(int row, const QVariant& value) {
  if (row < 0 || row >= count() || rows_.at(row) == value) return;
  rows_[row] = value;
  emit dataChanged(index(row), index(row));
}

QVariant RecordListModel::get(int row) const {
  if (row < 0 || row >= count()) return {};
  return rows_.at(row);
}

}  // namespace tarvane::globals
