// RecordListModel: a list model of records whose assign() diffs rows by id.

#include "globals/record_list_model.hpp"

#include <QMetaProperty>
#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

#include "tarvane/support/prefetch.hpp"

namespace tarvane::globals {
namespace {

constexpr int kFirstRole = Qt::UserRole + 1;

// Indexes into `seq` of one longest strictly increasing subsequence.
std::vector<std::size_t> longest_increasing(const std::vector<qsizetype>& seq) {
  std::vector<std::size_t> tails;  // index of the last item of the best run of each length
  std::vector<std::size_t> before(seq.size(), seq.size());
  for (std::size_t i = 0; i < seq.size(); ++i) {
    const auto pos = std::lower_bound(tails.begin(), tails.end(), seq[i],
                                      [&seq](std::size_t t, qsizetype v) { return seq[t] < v; });
    if (pos != tails.begin()) before[i] = *(pos - 1);
    if (pos == tails.end()) {
      tails.push_back(i);
    } else {
      *pos = i;
    }
  }
  std::vector<std::size_t> out;
  for (std::size_t i = tails.empty() ? seq.size() : tails.back(); i < seq.size(); i = before[i])
    out.push_back(i);
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace

RecordListModel::RecordListModel(QStringList fields, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)) {
  id_field_ = static_cast<int>(fields_.indexOf(QStringLiteral("id")));
  if (id_field_ >= 0) ids_.emplace();
}

RecordListModel::RecordListModel(const QMetaObject& record, QObject* parent)
    : QAbstractListModel(parent), record_(&record) {
  for (int i = record.propertyOffset(); i < record.propertyCount(); ++i)
    fields_.push_back(QString::fromLatin1(record.property(i).name()));
  id_field_ = static_cast<int>(fields_.indexOf(QStringLiteral("id")));
  if (id_field_ >= 0) ids_.emplace();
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

QString RecordListModel::id_of(const QVariant& row) const {
  if (record_ != nullptr) {
    if (row.metaType().metaObject() != record_) return {};
    return record_->property(record_->propertyOffset() + id_field_)
        .readOnGadget(row.constData())
        .toString();
  }
  return row.toMap().value(fields_.at(id_field_)).toString();
}

std::optional<QStringList> RecordListModel::ids_of(const QVariantList& rows) const {
  if (id_field_ < 0) return std::nullopt;
  QStringList ids;
  ids.reserve(rows.size());
  QSet<QString> seen;
  seen.reserve(rows.size());
  for (const QVariant& row : rows) {
    if (record_ != nullptr && row.metaType().metaObject() != record_) return std::nullopt;
    QString id = id_of(row);
    if (seen.contains(id)) return std::nullopt;
    seen.insert(id);
    ids.push_back(std::move(id));
  }
  return ids;
}

void RecordListModel::assign(const QVariantList& rows) {
  emit assigning();
  const int old_count = count();
  auto new_ids = ids_of(rows);
  if (ids_ && new_ids) {
    assign_by_id(
        *new_ids, [&rows](qsizetype i) { return rows.at(i); },
        [this, &rows](qsizetype i, qsizetype) { return rows_.at(i) != rows.at(i); });
  } else {
    assign_by_position(rows);
  }
  assigned_rows(old_count, std::move(new_ids));
}

void RecordListModel::assign(const QStringList& ids, const std::function<QVariant(qsizetype)>& make,
                             const std::function<bool(qsizetype, qsizetype)>& changed, bool known_distinct,
                             const Amend& amend) {
  emit assigning();
  const int old_count = count();
  // Ids that repeat cannot be matched: the rows go by position.
  const bool distinct = id_field_ >= 0 && (known_distinct || QSet<QString>(ids.begin(), ids.end()).size() == ids.size());
  if (rows_.isEmpty()) {
    // Every row is new (a project opened): one insert, as either way below
    // would make it, without matching ids against none.
    if (!ids.isEmpty()) {
      beginInsertRows(QModelIndex(), 0, static_cast<int>(ids.size() - 1));
      rows_.reserve(ids.size());
      for (qsizetype i = 0; i < ids.size(); ++i) rows_.append(make(i));
      endInsertRows();
    }
    assigned_rows(old_count, distinct ? std::optional<QStringList>(ids) : std::nullopt);
    return;
  }
  if (ids_ && distinct) {
    assign_by_id(ids, make, [this, &make, &changed](qsizetype i, qsizetype was) {
      // A row held in another shape than the records made here is compared whole.
      return record_ != nullptr && rows_.at(i).metaType().metaObject() == record_
                 ? changed(i, was)
                 : rows_.at(i) != make(i);
    }, amend ? Amend([this, &amend](qsizetype i, qsizetype was, QVariant& row) {
      return record_ != nullptr && row.metaType().metaObject() == record_ && amend(i, was, row);
    }) : Amend());
    assigned_rows(old_count, ids);
    return;
  }
  QVariantList rows;
  rows.reserve(ids.size());
  for (qsizetype i = 0; i < ids.size(); ++i) rows.push_back(make(i));
  assign_by_position(rows);
  assigned_rows(old_count, distinct ? std::optional<QStringList>(ids) : std::nullopt);
}

void RecordListModel::assigned_rows(int old_count, std::optional<QStringList> ids) {
  ids_ = std::move(ids);
  if (count() != old_count) emit countChanged();
  emit assigned();
}

void RecordListModel::assign_by_position(const QVariantList& rows) {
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
}

// The rows before the first and after the last whose id differs stay where
// they are. Between them: removes the rows whose id went (a run of
// neighbours at a time, from the end), moves the kept rows that changed
// order (all but a longest run that is already in order, each placed after
// the kept row that precedes it in the new order), inserts the new rows at
// their places; then updates the kept rows whose fields changed.
void RecordListModel::assign_by_id(const QStringList& new_ids,
                                   const std::function<QVariant(qsizetype)>& make,
                                   const std::function<bool(qsizetype, qsizetype)>& changed,
                                   const Amend& amend) {
  const QStringList old_ids = *ids_;
  const qsizetype old_count = old_ids.size();
  const qsizetype new_count = new_ids.size();
  qsizetype head = 0;
  while (head < old_count && head < new_count && old_ids.at(head) == new_ids.at(head)) ++head;
  qsizetype tail = 0;
  while (tail < old_count - head && tail < new_count - head &&
         old_ids.at(old_count - 1 - tail) == new_ids.at(new_count - 1 - tail))
    ++tail;
  const qsizetype old_end = old_count - tail;  // the middle: [head, old_end) of the old rows
  const qsizetype new_end = new_count - tail;  // and [head, new_end) of the new

  QHash<QString, qsizetype> new_pos;
  QHash<QString, qsizetype> old_pos;
  for (qsizetype i = head; i < new_end; ++i) new_pos.insert(new_ids.at(i), i);
  for (qsizetype i = head; i < old_end; ++i) old_pos.insert(old_ids.at(i), i);

  QStringList ids = old_ids.mid(head, old_end - head);  // the middle of rows_, kept in step with it
  for (qsizetype last = ids.size() - 1; last >= 0; --last) {
    if (new_pos.contains(ids.at(last))) continue;
    qsizetype first = last;
    while (first > 0 && !new_pos.contains(ids.at(first - 1))) --first;
    beginRemoveRows(QModelIndex(), static_cast<int>(head + first), static_cast<int>(head + last));
    rows_.erase(rows_.begin() + head + first, rows_.begin() + head + last + 1);
    ids.erase(ids.begin() + first, ids.begin() + last + 1);
    endRemoveRows();
    last = first;
  }

  std::vector<qsizetype> order;  // new position of each kept row, in current order
  order.reserve(static_cast<std::size_t>(ids.size()));
  for (const QString& id : ids) order.push_back(new_pos.value(id));
  std::vector<bool> in_place(order.size(), false);
  for (std::size_t i : longest_increasing(order)) in_place[i] = true;
  std::vector<qsizetype> to_move;  // new positions of the rows out of place
  for (std::size_t i = 0; i < order.size(); ++i)
    if (!in_place[i]) to_move.push_back(order[i]);
  std::sort(to_move.begin(), to_move.end());
  for (const qsizetype target : to_move) {
    const QString& id = new_ids.at(target);
    const qsizetype from = ids.indexOf(id);
    // The kept row just before this one in the new order, if any.
    qsizetype after = -1;
    for (qsizetype p = target - 1; p >= head && after < 0; --p) after = ids.indexOf(new_ids.at(p));
    const qsizetype to = after + 1;  // in the numbering before the move
    if (to == from || to == from + 1) continue;
    beginMoveRows(QModelIndex(), static_cast<int>(head + from), static_cast<int>(head + from),
                  QModelIndex(), static_cast<int>(head + to));
    const qsizetype landing = to > from ? to - 1 : to;
    rows_.move(head + from, head + landing);
    ids.move(from, landing);
    endMoveRows();
  }

  std::vector<bool> inserted(static_cast<std::size_t>(new_count), false);
  for (qsizetype first = head; first < new_end; ++first) {
    if (old_pos.contains(new_ids.at(first))) continue;
    qsizetype end = first + 1;
    while (end < new_end && !old_pos.contains(new_ids.at(end))) ++end;
    beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(end - 1));
    for (qsizetype i = first; i < end; ++i) {
      rows_.insert(i, make(i));
      inserted[static_cast<std::size_t>(i)] = true;
    }
    endInsertRows();
    first = end - 1;
  }

  // A run of neighbours that changed (the same fields, when told apart) is
  // told as one range (a ripple changes every row after the edit).
  qsizetype run = -1;
  QList<int> run_roles;  // empty: all
  const auto tell = [this, &run, &run_roles](qsizetype end) {
    if (run >= 0)
      emit dataChanged(index(static_cast<int>(run)), index(static_cast<int>(end - 1)), run_roles);
    run = -1;
  };
  QList<int> fields;
  // Rows amended in place (a ripple's) lie apart in memory: the first lines
  // of those a few places on are asked for while this one is amended.
  constexpr qsizetype ahead = 6;
  const auto prefetch = [this](qsizetype i) {
    const QVariant::Private& d = std::as_const(rows_).at(i).data_ptr();
    if (!d.is_shared) return;
    support::prefetch_bytes(d.data.shared, 7 * support::kCacheLine, true);
  };
  for (qsizetype i = 0; i < new_count; ++i) {
    if (amend && i + ahead < new_count && i + ahead < rows_.size()) prefetch(i + ahead);
    if (inserted[static_cast<std::size_t>(i)]) {
      tell(i);
      continue;
    }
    const qsizetype was = i < head       ? i
                          : i >= new_end ? i - new_count + old_count
                                         : old_pos.value(new_ids.at(i));
    if (!changed(i, was)) {
      tell(i);
      continue;
    }
    const QVariant held = changed_fields_ != nullptr ? rows_.at(i) : QVariant();
    if (!amend || !amend(i, was, rows_[i])) rows_[i] = make(i);
    QList<int> roles;
    if (changed_fields_ != nullptr) {
      fields.clear();
      if (changed_fields_(held, rows_.at(i), fields)) {
        if (fields.isEmpty()) {
          tell(i);
          continue;
        }
        for (const int field : std::as_const(fields)) roles.push_back(kFirstRole + field);
      }
    }
    if (run >= 0 && roles != run_roles) tell(i);
    if (run < 0) {
      run = i;
      run_roles = std::move(roles);
    }
  }
  tell(new_count);
}

void RecordListModel::set_row(int row, const QVariant& value) {
  if (row < 0 || row >= count() || rows_.at(row) == value) return;
  emit assigning();
  rows_[row] = value;
  if (ids_) {
    // A row that takes another row's id, or is no such record, can no
    // longer be told apart.
    const QString id = id_of(value);
    if ((record_ != nullptr && value.metaType().metaObject() != record_) ||
        (id != ids_->at(row) && ids_->contains(id))) {
      ids_.reset();
    } else {
      (*ids_)[row] = id;
    }
  }
  emit dataChanged(index(row), index(row));
  emit assigned();
}

QVariant RecordListModel::get(int row) const {
  if (row < 0 || row >= count()) return {};
  return rows_.at(row);
}

}  // namespace tarvane::globals
