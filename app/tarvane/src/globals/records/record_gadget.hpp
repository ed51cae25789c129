#pragma once
// The QML face of a display record. The value type QML sees (a Q_GADGET
// registered with a lower-case QML_VALUE_TYPE name) derives from the plain
// record of records/ and adds nothing but one property per field, generated
// from the record's field list:
//
//   struct ClipInfo : ui::ClipInfo {
//     Q_GADGET
//     QML_VALUE_TYPE(clipInfo)
//     TV_RECORD_GADGET(ClipInfo)
//   };
//
// So C++ hands a plain record to QML by converting it (the constructor takes
// the plain record), and a record from QML to a pure helper as it is (it is
// a plain record). Field values change type at the property: text becomes
// QString, a colour QColor, a list of records a QVariantList of their value
// types, a Model(T) field the list model that holds its rows.
//
// `fill` writes the fields named in a map of values, as QML gives them to
// the UiRecords factories; `expand` fills the rows of Model(T) fields back in
// from their models, for the pure helpers.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractItemModel>
#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "globals/record_list_model.hpp"
#include "records/record_fields.hpp"

namespace tarvane::globals::records {

// Where the values given to a record factory go, for its error messages, and
// who owns the list models it makes. A value of the wrong type and a name
// that is no field are errors in the log ("tarvane_ui::records"); the field
// keeps its value.
class FillContext {
 public:
  // `owner` parents the models made from lists (none: lists for Model(T)
  // fields are refused); `path` names the record ("clipInfo").
  FillContext(QObject* owner, QString path) : owner_(owner), path_(std::move(path)) {}

  [[nodiscard]] QObject* owner() const { return owner_; }
  // The context of one field or list item of this record.
  [[nodiscard]] FillContext at(const char* field) const;
  [[nodiscard]] FillContext at(qsizetype index) const;
  // Logs that `value` is not `expected` ("text", "a number", ...).
  void wrong_type(const QVariant& value, const char* expected) const;
  // Logs every name of `fields` that `type` has no property of.
  void check_names(const QMetaObject& type, const QVariantMap& fields) const;

 private:
  QObject* owner_;
  QString path_;
};

// The QML name of a value type ("clipInfo").
[[nodiscard]] QString qml_name(const QMetaObject& type);

namespace field {

// Fields of one value each. `from_value` takes a value as QML passes it
// (numbers as any number type, colours as QColor or colour text, lists as
// QVariantList) and refuses any other type.
struct Scalar {
  static QString to_qml(const std::string& v) { return QString::fromStdString(v); }
  static void from_qml(const QString& q, std::string& v) { v = q.toStdString(); }
  static bool from_value(const QVariant& value, std::string& v, const FillContext& ctx);

  static int to_qml(std::int32_t v) { return v; }
  static void from_qml(int q, std::int32_t& v) { v = q; }
  static bool from_value(const QVariant& value, std::int32_t& v, const FillContext& ctx);

  static float to_qml(float v) { return v; }
  static void from_qml(float q, float& v) { v = q; }
  static bool from_value(const QVariant& value, float& v, const FillContext& ctx);

  static double to_qml(double v) { return v; }
  static void from_qml(double q, double& v) { v = q; }
  static bool from_value(const QVariant& value, double& v, const FillContext& ctx);

  static bool to_qml(bool v) { return v; }
  static void from_qml(bool q, bool& v) { v = q; }
  static bool from_value(const QVariant& value, bool& v, const FillContext& ctx);

  static QColor to_qml(const models::Rgba& v) { return QColor(v[0], v[1], v[2], v[3]); }
  static void from_qml(const QColor& q, models::Rgba& v);  // an invalid colour is transparent
  static bool from_value(const QVariant& value, models::Rgba& v, const FillContext& ctx);

  static QList<int> to_qml(const std::vector<std::int32_t>& v) { return {v.begin(), v.end()}; }
  static void from_qml(const QList<int>& q, std::vector<std::int32_t>& v) {
    v.assign(q.begin(), q.end());
  }
  static bool from_value(const QVariant& value, std::vector<std::int32_t>& v,
                         const FillContext& ctx);

  static QList<float> to_qml(const std::vector<float>& v) { return {v.begin(), v.end()}; }
  static void from_qml(const QList<float>& q, std::vector<float>& v) {
    v.assign(q.begin(), q.end());
  }
  static bool from_value(const QVariant& value, std::vector<float>& v, const FillContext& ctx);

  static QStringList to_qml(const std::vector<std::string>& v);
  static void from_qml(const QStringList& q, std::vector<std::string>& v);
  static bool from_value(const QVariant& value, std::vector<std::string>& v,
                         const FillContext& ctx);

  // Four floats; a shorter list leaves zeros, a longer one is cut.
  static QList<float> to_qml(const std::array<float, 4>& v) { return {v.begin(), v.end()}; }
  static void from_qml(const QList<float>& q, std::array<float, 4>& v);
  static bool from_value(const QVariant& value, std::array<float, 4>& v, const FillContext& ctx);

  template <typename T>
  static void expand(T&) {}
};

// A nested record: its value type, or a map of its field values filled into
// the field as it is.
template <typename G>
struct RecordOf {
  using Plain = typename G::Plain;
  static G to_qml(const Plain& v) { return G(v); }
  static void from_qml(const G& q, Plain& v) { v = q; }
  static bool from_value(const QVariant& value, Plain& v, const FillContext& ctx) {
    if (value.metaType() == QMetaType::fromType<G>()) {
      v = value.value<G>();
      return true;
    }
    if (value.metaType().id() == QMetaType::QVariantMap) {
      G::tv_fill(v, value.toMap(), ctx);
      return true;
    }
    ctx.wrong_type(value, "a record or an object of its fields");
    return false;
  }
  static void expand(Plain& v) { G::tv_expand(v); }
};

// A short list of records: a QVariantList of value types in QML. Items of
// another type are left out (and logged).
template <typename G>
struct ListOf {
  using Plain = typename G::Plain;
  // Of a plain list, or of a model's rows.
  template <typename Rows>
  static QVariantList to_qml(const Rows& rows) {
    QVariantList out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const Plain& row : rows) out.push_back(QVariant::fromValue(G(row)));
    return out;
  }
  static void from_qml(const QVariantList& q, std::vector<Plain>& rows) {
    (void)from_value(q, rows, FillContext(nullptr, qml_name(G::staticMetaObject)));
  }
  static bool from_value(const QVariant& value, std::vector<Plain>& rows, const FillContext& ctx) {
    if (value.metaType().id() != QMetaType::QVariantList) {
      ctx.wrong_type(value, "a list");
      return false;
    }
    const QVariantList items = value.toList();
    std::vector<Plain> out;
    out.reserve(static_cast<std::size_t>(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
      Plain row;
      if (RecordOf<G>::from_value(items.at(i), row, ctx.at(i))) out.push_back(std::move(row));
    }
    rows = std::move(out);
    return true;
  }
  static void expand(std::vector<Plain>& rows) {
    for (Plain& row : rows) G::tv_expand(row);
  }
};

// A long list of records: a RecordListModel in QML. The model is the rows'
// `view`; a list given to a factory becomes a model owned by the context's
// owner.
template <typename G>
struct ModelOf {
  using Plain = typename G::Plain;
  using Rows = ui::ModelRows<Plain>;
  static QAbstractItemModel* to_qml(const Rows& rows) {
    return static_cast<QAbstractItemModel*>(rows.view);
  }
  static void from_qml(QAbstractItemModel* model, Rows& rows) {
    rows.clear();
    rows.view = model;
  }
  static bool from_value(const QVariant& value, Rows& rows, const FillContext& ctx) {
    if (value.metaType().id() == QMetaType::Nullptr) {
      from_qml(nullptr, rows);
      return true;
    }
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
      auto* model = qobject_cast<QAbstractItemModel*>(value.value<QObject*>());
      if (model == nullptr && value.value<QObject*>() != nullptr) {
        ctx.wrong_type(value, "a list model");
        return false;
      }
      from_qml(model, rows);
      return true;
    }
    if (value.metaType().id() != QMetaType::QVariantList || ctx.owner() == nullptr) {
      ctx.wrong_type(value, ctx.owner() == nullptr ? "a list model" : "a list model or a list");
      return false;
    }
    std::vector<Plain> items;
    (void)ListOf<G>::from_value(value, items, ctx);
    auto* model = new RecordListModel(G::staticMetaObject, ctx.owner());
    model->assign(ListOf<G>::to_qml(items));
    from_qml(model, rows);
    return true;
  }
  // The rows of the model, when only the model holds them.
  static void expand(Rows& rows) {
    if (rows.empty() && rows.view != nullptr) {
      if (const auto* model = qobject_cast<const RecordListModel*>(to_qml(rows))) {
        for (const QVariant& row : model->rows()) rows.push_back(row.value<G>());
      }
    }
    for (Plain& row : rows) G::tv_expand(row);
  }
};

}  // namespace field

// A record built from a map of field values; fields it does not name keep
// their defaults.
template <typename G>
[[nodiscard]] G make(const QVariantMap& fields, QObject* owner) {
  G record;
  G::tv_fill(record, fields, FillContext(owner, qml_name(G::staticMetaObject)));
  return record;
}

// The plain record with the rows of its list models filled in.
template <typename G>
[[nodiscard]] typename G::Plain expanded(const G& record) {
  typename G::Plain plain = record;
  G::tv_expand(plain);
  return plain;
}

}  // namespace tarvane::globals::records

// clang-format off
#define TV_QML_Text QString
#define TV_QML_Int int
#define TV_QML_Float float
#define TV_QML_Real double
#define TV_QML_Bool bool
#define TV_QML_Color QColor
#define TV_QML_Ints QList<int>
#define TV_QML_Floats QList<float>
#define TV_QML_Texts QStringList
#define TV_QML_Quad QList<float>
#define TV_QML_Record(T) tarvane::globals::records::T
#define TV_QML_List(T) QVariantList
#define TV_QML_Model(T) QAbstractItemModel*

#define TV_FIELD_Text ::tarvane::globals::records::field::Scalar
#define TV_FIELD_Int ::tarvane::globals::records::field::Scalar
#define TV_FIELD_Float ::tarvane::globals::records::field::Scalar
#define TV_FIELD_Real ::tarvane::globals::records::field::Scalar
#define TV_FIELD_Bool ::tarvane::globals::records::field::Scalar
#define TV_FIELD_Color ::tarvane::globals::records::field::Scalar
#define TV_FIELD_Ints ::tarvane::globals::records::field::Scalar
#define TV_FIELD_Floats ::tarvane::globals::records::field::Scalar
#define TV_FIELD_Texts ::tarvane::globals::records::field::Scalar
#define TV_FIELD_Quad ::tarvane::globals::records::field::Scalar
#define TV_FIELD_Record(T) \
  ::tarvane::globals::records::field::RecordOf<::tarvane::globals::records::T>
#define TV_FIELD_List(T) ::tarvane::globals::records::field::ListOf<::tarvane::globals::records::T>
#define TV_FIELD_Model(T) \
  ::tarvane::globals::records::field::ModelOf<::tarvane::globals::records::T>

#define TV_GADGET_PROPERTY(kind, member, qml_name)                                         \
  Q_PROPERTY(TV_QML_##kind qml_name READ tv_read_##member WRITE tv_write_##member)         \
 public:                                                                                   \
  TV_QML_##kind tv_read_##member() const { return TV_FIELD_##kind::to_qml(this->member); } \
  void tv_write_##member(TV_QML_##kind const& value) {                                     \
    TV_FIELD_##kind::from_qml(value, this->member);                                        \
  }
#define TV_GADGET_FIELD(kind, name, ...) TV_GADGET_PROPERTY(kind, name, name)
#define TV_GADGET_ALIAS(kind, name, qml_name, ...) TV_GADGET_PROPERTY(kind, name, qml_name)

#define TV_GADGET_FILL(kind, member, qml_name)                                              \
  if (const auto it = fields.constFind(QStringLiteral(#qml_name)); it != fields.constEnd()) \
    (void)TV_FIELD_##kind::from_value(*it, record.member, ctx.at(#qml_name));
#define TV_GADGET_FILL_FIELD(kind, name, ...) TV_GADGET_FILL(kind, name, name)
#define TV_GADGET_FILL_ALIAS(kind, name, qml_name, ...) TV_GADGET_FILL(kind, name, qml_name)

#define TV_GADGET_EXPAND_FIELD(kind, name, ...) TV_FIELD_##kind::expand(record.name);
#define TV_GADGET_EXPAND_ALIAS(kind, name, qml_name, ...) TV_FIELD_##kind::expand(record.name);

// The properties, constructors and helpers of the value type `Name`; write
// it after Q_GADGET and QML_VALUE_TYPE in `struct Name : ui::Name`.
#define TV_RECORD_GADGET(Name)                                                         \
  TV_RECORD_##Name(TV_GADGET_FIELD, TV_GADGET_ALIAS)                                   \
 public:                                                                               \
  using Plain = ::tarvane::ui::Name;                                                   \
  Name() = default;                                                                    \
  Name(const Plain& plain) : Plain(plain) {}                                           \
  Name(Plain&& plain) : Plain(std::move(plain)) {}                                     \
  static void tv_fill(Plain& record, const QVariantMap& fields,                        \
                      const ::tarvane::globals::records::FillContext& ctx) {           \
    ctx.check_names(staticMetaObject, fields);                                         \
    TV_RECORD_##Name(TV_GADGET_FILL_FIELD, TV_GADGET_FILL_ALIAS)                       \
  }                                                                                    \
  static void tv_expand(Plain& record) {                                               \
    (void)record;                                                                      \
    TV_RECORD_##Name(TV_GADGET_EXPAND_FIELD, TV_GADGET_EXPAND_ALIAS)                   \
  }
// clang-format on
