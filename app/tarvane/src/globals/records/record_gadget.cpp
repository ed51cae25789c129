// The field conversions between plain records and the QML values of their value types.

#include "globals/records/record_gadget.hpp"

#include <cmath>
#include <limits>

#include "tarvane/support/log.hpp"

namespace tarvane::globals::records {
namespace {

// Turns values handed over by QML into the plain fields of a record, and reports the ones it
// refuses. The generated `tv_fill` first lets `check_names` log unknown names, then passes each
// named field's value to a `from_value` overload with a context whose path points at that field.
// An overload tests the type before it writes, so a refusal leaves the field as it was and returns
// false. `tv_fill` drops that result, so one bad field does not stop the others, while the scalar
// list overloads use it to give up the whole list.
constexpr char kLogTarget[] = "tarvane_ui::records";

// The type is tested because QVariant would also convert text and booleans: "12" or true would
// otherwise pass as a number.
bool is_number(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

bool is_list(const QVariant& value) { return value.metaType().id() == QMetaType::QVariantList; }

// The items of a list value, each converted by `one` (which logs an item it
// refuses); false, and nothing written, when the value is no list or an item
// does not convert.
template <typename Out, typename One>
bool list_of(const QVariant& value, Out& out, const FillContext& ctx, const char* expected,
             One one) {
  if (!is_list(value)) {
    ctx.wrong_type(value, expected);
    return false;
  }
  const QVariantList items = value.toList();
  // Items gather in a local, so a refusal halfway leaves `out` untouched: for whole numbers, [1,
  // "a", 3] stops at index 1 and the field keeps its old list.
  Out converted{};
  // Reserves only for containers that have `reserve`; for others the branch is dropped at compile
  // time.
  if constexpr (requires { converted.reserve(0); })
    converted.reserve(static_cast<std::size_t>(items.size()));
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (!one(items.at(i), converted, i)) return false;
  }
  out = std::move(converted);
  return true;
}

}  // namespace

// Each step copies the context with a longer path and the same owner, so item 2 of a field `f` in
// "clipInfo" is logged as "clipInfo.f[2]" and nested records can still make models.
FillContext FillContext::at(const char* field) const {
  return FillContext(owner_, path_ + u'.' + QString::fromLatin1(field));
}

FillContext FillContext::at(qsizetype index) const {
  return FillContext(owner_, path_ + u'[' + QString::number(index) + u']');
}

void FillContext::wrong_type(const QVariant& value, const char* expected) const {
  // An invalid variant, which is what QML's undefined becomes, has no type to name.
  const char* given = value.isValid() ? value.metaType().name() : "nothing";
  tarvane::support::logger(kLogTarget)
      ->error("record field {} takes {}, not {}", path_.toStdString(), expected,
              given != nullptr ? given : "an unknown type");
}

void FillContext::check_names(const QMetaObject& type, const QVariantMap& fields) const {
  for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
    // Names are looked up as properties, so an aliased field is known by its QML name only, the
    // same name `tv_fill` searches for.
    if (type.indexOfProperty(it.key().toUtf8().constData()) >= 0) continue;
    tarvane::support::logger(kLogTarget)
        ->error("record {} has no field \"{}\"", path_.toStdString(), it.key().toStdString());
  }
}

QString qml_name(const QMetaObject& type) {
  // QML_VALUE_TYPE stores its name under this class info key. A type with Q_GADGET alone, such as
  // MarkerRow, falls back to its C++ class name, namespaces included.
  const int index = type.indexOfClassInfo("QML.Element");
  return index >= 0 ? QString::fromUtf8(type.classInfo(index).value())
                    : QString::fromLatin1(type.className());
}

namespace field {

bool Scalar::from_value(const QVariant& value, std::string& v, const FillContext& ctx) {
  if (value.metaType().id() != QMetaType::QString) {
    ctx.wrong_type(value, "text");
    return false;
  }
  v = value.toString().toStdString();
  return true;
}

bool Scalar::from_value(const QVariant& value, std::int32_t& v, const FillContext& ctx) {
  const double number = value.toDouble();
  // The range is tested on the double because casting an out-of-range double to an integer is
  // undefined. NaN needs the `isfinite` test, since it compares false with both limits. So -2.7
  // becomes -2, but 2147483647.5 is refused.
  if (!is_number(value) || !std::isfinite(number) ||
      number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    ctx.wrong_type(value, "a number in the 32-bit range");
    return false;
  }
  v = static_cast<std::int32_t>(number);  // toward zero, as QML makes an int of a number
  return true;
}

bool Scalar::from_value(const QVariant& value, float& v, const FillContext& ctx) {
  if (!is_number(value)) {
    ctx.wrong_type(value, "a number");
    return false;
  }
  v = value.toFloat();
  return true;
}

bool Scalar::from_value(const QVariant& value, double& v, const FillContext& ctx) {
  if (!is_number(value)) {
    ctx.wrong_type(value, "a number");
    return false;
  }
  v = value.toDouble();
  return true;
}

bool Scalar::from_value(const QVariant& value, bool& v, const FillContext& ctx) {
  if (value.metaType().id() != QMetaType::Bool) {
    ctx.wrong_type(value, "true or false");
    return false;
  }
  v = value.toBool();
  return true;
}

void Scalar::from_qml(const QColor& q, models::Rgba& v) {
  // An invalid QColor still reports an alpha of 255, so without this test it would be stored as
  // opaque black.
  if (!q.isValid()) {
    v = {};
    return;
  }
  const QColor c = q.toRgb();
  v = {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
       static_cast<std::uint8_t>(c.blue()), static_cast<std::uint8_t>(c.alpha())};
}

bool Scalar::from_value(const QVariant& value, models::Rgba& v, const FillContext& ctx) {
  QColor color;
  if (value.metaType().id() == QMetaType::QColor) {
    color = value.value<QColor>();
  } else if (value.metaType().id() == QMetaType::QString) {
    color = QColor::fromString(value.toString());
  }
  // Catches text that names no colour, values of other types and an invalid QColor alike; here the
  // field keeps its value, while `from_qml` would clear it. The text "#80ff0000" has its alpha
  // first and is stored as {255, 0, 0, 128}.
  if (!color.isValid()) {
    ctx.wrong_type(value, "a colour");
    return false;
  }
  from_qml(color, v);
  return true;
}

bool Scalar::from_value(const QVariant& value, std::vector<std::int32_t>& v,
                        const FillContext& ctx) {
  return list_of(value, v, ctx, "a list of whole numbers",
                 [&ctx](const QVariant& item, std::vector<std::int32_t>& out, qsizetype i) {
                   std::int32_t n = 0;
                   // The item overload has already logged the refusal under the item's own path,
                   // so nothing is logged again for the list.
                   if (!from_value(item, n, ctx.at(i))) return false;
                   out.push_back(n);
                   return true;
                 });
}

bool Scalar::from_value(const QVariant& value, std::vector<float>& v, const FillContext& ctx) {
  return list_of(value, v, ctx, "a list of numbers",
                 [&ctx](const QVariant& item, std::vector<float>& out, qsizetype i) {
                   float n = 0.0f;
                   if (!from_value(item, n, ctx.at(i))) return false;
                   out.push_back(n);
                   return true;
                 });
}

QStringList Scalar::to_qml(const std::vector<std::string>& v) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(v.size()));
  for (const std::string& s : v) out.push_back(QString::fromStdString(s));
  return out;
}

void Scalar::from_qml(const QStringList& q, std::vector<std::string>& v) {
  v.clear();
  v.reserve(static_cast<std::size_t>(q.size()));
  for (const QString& s : q) v.push_back(s.toStdString());
}

bool Scalar::from_value(const QVariant& value, std::vector<std::string>& v,
                        const FillContext& ctx) {
  // A QStringList is a type of its own that `list_of` would refuse, and it is what the property of
  // such a field returns when read from another record.
  if (value.metaType().id() == QMetaType::QStringList) {
    from_qml(value.toStringList(), v);
    return true;
  }
  return list_of(value, v, ctx, "a list of texts",
                 [&ctx](const QVariant& item, std::vector<std::string>& out, qsizetype i) {
                   std::string s;
                   if (!from_value(item, s, ctx.at(i))) return false;
                   out.push_back(std::move(s));
                   return true;
                 });
}

void Scalar::from_qml(const QList<float>& q, std::array<float, 4>& v) {
  // Zeroing first clears old values that a short list would not reach: [1, 2] gives {1, 2, 0, 0}.
  v = {};
  for (std::size_t i = 0; i < v.size() && i < static_cast<std::size_t>(q.size()); ++i)
    v[i] = q.at(static_cast<qsizetype>(i));
}

bool Scalar::from_value(const QVariant& value, std::array<float, 4>& v, const FillContext& ctx) {
  std::vector<float> numbers;
  // The whole list is converted before it is cut to four, so a text in fifth place still refuses
  // it and `v` stays unchanged.
  if (!from_value(value, numbers, ctx)) return false;
  from_qml(QList<float>(numbers.begin(), numbers.end()), v);
  return true;
}

}  // namespace field
}  // namespace tarvane::globals::records
