#include "globals/records/ui_records.hpp"

#include <QtQml/qqml.h>

#include <QHash>
#include <QMetaProperty>

#include "globals/record_list_model.hpp"

namespace tarvane::globals {
namespace records {
namespace {

// The record type of the rows of each list field that holds records.
const QMetaObject* row_type(const QByteArray& field) {
  static const QHash<QByteArray, const QMetaObject*> table = {
      {"effects", &EffectRow::staticMetaObject},
      {"params", &EffectParamRow::staticMetaObject},
      {"kf_anchor", &KeyframeRow::staticMetaObject},
      {"kf_opacity", &KeyframeRow::staticMetaObject},
      {"kf_position", &KeyframeRow::staticMetaObject},
      {"kf_rotation", &KeyframeRow::staticMetaObject},
      {"kf_scale", &KeyframeRow::staticMetaObject},
      {"kf_volume", &KeyframeRow::staticMetaObject},
      {"speed_points", &KeyframeRow::staticMetaObject},
      {"markers", &MarkerRow::staticMetaObject},
      {"transitions", &TransitionRow::staticMetaObject},
      {"ghosts", &ClipGhost::staticMetaObject},
      {"moves", &ClipMove::staticMetaObject},
      {"clips", &ClipInfo::staticMetaObject},
      {"tracks", &TrackRow::staticMetaObject},
      {"media", &MediaRow::staticMetaObject},
      {"audio_media", &MediaRow::staticMetaObject},
  };
  return table.value(field, nullptr);
}

bool is_record(QMetaType type) {
  return type.metaObject() != nullptr && (type.flags() & QMetaType::IsGadget);
}

// `value` as a record of `type`: a record of that type as it is, an object
// of field values filled into a new record, anything else a default record.
QVariant to_record(const QMetaObject& type, const QVariant& value, QObject* owner) {
  const QMetaType meta = type.metaType();
  if (value.metaType() == meta) return value;
  QVariant out(meta);
  if (value.metaType().id() == QMetaType::QVariantMap) fill(type, out.data(), value.toMap(), owner);
  return out;
}

QVariant to_field(const QMetaProperty& property, const QVariant& value, QObject* owner) {
  const QMetaType type = property.metaType();
  const QMetaObject* rows = row_type(property.name());
  // A list of records may arrive as a list of field objects: convert its items.
  const bool record_list = rows != nullptr && type.id() == QMetaType::QVariantList;
  if (value.metaType() == type && !record_list) return value;
  if (type == QMetaType::fromType<QAbstractItemModel*>()) {
    if (auto* model = qobject_cast<QAbstractItemModel*>(value.value<QObject*>()))
      return QVariant::fromValue(model);
    if (rows == nullptr) return QVariant::fromValue<QAbstractItemModel*>(nullptr);
    auto* model = new RecordListModel(*rows, owner);
    QVariantList list;
    for (const QVariant& item : value.toList()) list.push_back(to_record(*rows, item, owner));
    model->assign(list);
    return QVariant::fromValue<QAbstractItemModel*>(model);
  }
  if (type.id() == QMetaType::QVariantList) {
    QVariantList list = value.toList();
    if (rows != nullptr)
      for (QVariant& item : list) item = to_record(*rows, item, owner);
    return list;
  }
  if (type.id() == QMetaType::QStringList) return value.toStringList();
  if (type == QMetaType::fromType<QList<int>>()) {
    QList<int> out;
    for (const QVariant& item : value.toList()) out.push_back(item.toInt());
    return QVariant::fromValue(out);
  }
  if (type == QMetaType::fromType<QList<float>>()) {
    QList<float> out;
    for (const QVariant& item : value.toList()) out.push_back(item.toFloat());
    return QVariant::fromValue(out);
  }
  if (type.id() == QMetaType::QColor && value.metaType().id() == QMetaType::QString)
    return QColor(value.toString());
  if (is_record(type)) return to_record(*type.metaObject(), value, owner);
  QVariant converted = value;
  if (converted.convert(type)) return converted;
  return QVariant(type);
}

}  // namespace

void fill(const QMetaObject& type, void* gadget, const QVariantMap& fields, QObject* owner) {
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const int index = type.indexOfProperty(it.key().toUtf8().constData());
    if (index < 0) continue;
    const QMetaProperty property = type.property(index);
    property.writeOnGadget(gadget, to_field(property, it.value(), owner));
  }
}

}  // namespace records

using records::make;

records::ClipInfo UiRecords::makeClip(const QVariantMap& f) {
  return make<records::ClipInfo>(f, this);
}
records::TrackRow UiRecords::makeTrack(const QVariantMap& f) {
  return make<records::TrackRow>(f, this);
}
records::TimelineView UiRecords::makeTimeline(const QVariantMap& f) {
  return make<records::TimelineView>(f, this);
}
records::ProjectProjection UiRecords::makeProjection(const QVariantMap& f) {
  return make<records::ProjectProjection>(f, this);
}
records::MediaRow UiRecords::makeMedia(const QVariantMap& f) {
  return make<records::MediaRow>(f, this);
}
records::MarkerRow UiRecords::makeMarker(const QVariantMap& f) {
  return make<records::MarkerRow>(f, this);
}
records::KeyframeRow UiRecords::makeKeyframe(const QVariantMap& f) {
  return make<records::KeyframeRow>(f, this);
}
records::EffectRow UiRecords::makeEffect(const QVariantMap& f) {
  return make<records::EffectRow>(f, this);
}
records::EffectParamRow UiRecords::makeEffectParam(const QVariantMap& f) {
  return make<records::EffectParamRow>(f, this);
}
records::UiTextStyle UiRecords::makeTextStyle(const QVariantMap& f) {
  return make<records::UiTextStyle>(f, this);
}
records::ClipSelection UiRecords::makeSelection(const QVariantMap& f) {
  return make<records::ClipSelection>(f, this);
}
records::ClipMove UiRecords::makeClipMove(const QVariantMap& f) {
  return make<records::ClipMove>(f, this);
}
records::ViewerTransform UiRecords::makeViewerTransform(const QVariantMap& f) {
  return make<records::ViewerTransform>(f, this);
}
records::TransformEdit UiRecords::makeTransformEdit(const QVariantMap& f) {
  return make<records::TransformEdit>(f, this);
}

QVariant UiRecords::modified(const QVariant& record, const QVariantMap& changes) {
  if (!records::is_record(record.metaType())) return record;
  QVariant copy = record;
  records::fill(*record.metaType().metaObject(), copy.data(), changes, this);
  return copy;
}

bool UiRecords::equal(const QVariant& a, const QVariant& b) const {
  return a.metaType() == b.metaType() && a == b;
}

bool UiRecords::sameStyle(const records::UiTextStyle& a, const records::UiTextStyle& b) const {
  return a == b;
}

bool UiRecords::sameColor(const QColor& a, const QColor& b) const { return a.rgba() == b.rgba(); }

}  // namespace tarvane::globals
