#pragma once
// A list model whose rows are records (field name -> value maps, or record
// value types of one type) with one role per field. Rows change in place:
// `assign` matches old and new rows by their "id" field and removes, moves
// and inserts only the rows that went, moved or came, with dataChanged only
// for a kept row whose fields changed, so the delegate of every row that
// survives a new projection (a clip under drag, say) stays with its row.
// The model is never reset. Touch it on the UI thread only.

#include <QtQml/qqml.h>

#include <QAbstractListModel>
#include <QHash>
#include <QMetaObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace tarvane::globals {

class RecordListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  // FINAL: a subclass cannot shadow it, so QML's compiler may read it directly.
  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

 public:
  // `fields` names the record's fields; each becomes a role of that name.
  // An empty list makes a list of plain values under the role "modelData".
  explicit RecordListModel(QStringList fields, QObject* parent = nullptr);
  // Rows are value types of the type `record` describes; every property is a role.
  explicit RecordListModel(const QMetaObject& record, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return static_cast<int>(rows_.size()); }
  const QStringList& fields() const { return fields_; }

  // Replaces the rows (see above). Rows are matched by position instead when
  // the records have no "id" field, or when the old or the new rows repeat
  // an id: then changed rows get dataChanged and only the tail grows or
  // shrinks.
  void assign(const QVariantList& rows);
  // The same for the rows whose ids are `ids`, where `make(i)` makes row i
  // and, for a row whose id was there already (at row `was` of the rows
  // held before), `changed(i, was)` tells whether it differs from the row
  // held: a row that did not change is neither made nor compared whole, so
  // a new projection costs the rows that changed. `known_distinct`: the caller
  // knows the ids do not repeat (they are not looked through for it).
  // `amend(i, was, row)`, when given, may make the held `row` (a record of
  // the type the model shows, the one held at `was`) row i in place, and
  // tells whether it did: a changed row it did not amend is made again.
  using Amend = std::function<bool(qsizetype, qsizetype, QVariant&)>;
  void assign(const QStringList& ids, const std::function<QVariant(qsizetype)>& make,
              const std::function<bool(qsizetype, qsizetype)>& changed, bool known_distinct = false,
              const Amend& amend = {});
  // Replaces one row; an index outside the list is ignored.
  void set_row(int index, const QVariant& row);
  // The row at `index` (an empty value outside the list), for QML and tests.
  Q_INVOKABLE QVariant get(int index) const;
  QVariantList rows() const { return rows_; }
  // The ids of the rows, while they tell the rows apart.
  [[nodiscard]] const std::optional<QStringList>& ids() const { return ids_; }

 signals:
  void countChanged();
  // Before every assign and set_row changes the rows: a view that holds a
  // copy of them lets go of it here (a row held twice is copied when it is
  // amended in place) and takes them again at assigned().
  void assigning();
  // After every assign and set_row, once the rows are the new ones: a view
  // of the rows takes them all at once here instead of row by row.
  void assigned();

 protected:
  // Which fields of two rows differ, as indexes into fields(); false when
  // it cannot tell (a row is not a record of the type).
  using ChangedFields = bool (*)(const QVariant& was, const QVariant& now, QList<int>& fields);
  // A model whose views should hear of the roles that changed alone sets
  // this: a kept row then tells the roles of its changed fields (a ripple
  // moves a clip: its element hears of its start, not of every field), and
  // neighbours that changed the same fields are told as one range. Without
  // it a changed row tells all its roles.
  void tell_changed_fields(ChangedFields changed_fields) { changed_fields_ = changed_fields; }

 private:
  // The id of one row.
  [[nodiscard]] QString id_of(const QVariant& row) const;
  // The ids of `rows`, or nothing when rows cannot be told apart by id.
  [[nodiscard]] std::optional<QStringList> ids_of(const QVariantList& rows) const;
  void assign_by_position(const QVariantList& rows);
  void assign_by_id(const QStringList& new_ids, const std::function<QVariant(qsizetype)>& make,
                    const std::function<bool(qsizetype, qsizetype)>& changed, const Amend& amend = {});
  // Ends an assign: the signals and the ids held.
  void assigned_rows(int old_count, std::optional<QStringList> ids);

  QStringList fields_;
  QVariantList rows_;
  // The ids of rows_ while they tell the rows apart, so that an assign
  // does not read them again.
  std::optional<QStringList> ids_;
  const QMetaObject* record_ = nullptr;  // set for value-type rows
  int id_field_ = -1;                    // index into fields_ of "id", if any
  ChangedFields changed_fields_ = nullptr;
};

}  // namespace tarvane::globals
