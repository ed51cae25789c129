#pragma once
// The `UiRecords` singleton: factories and copy-and-modify helpers for the
// records, because QML cannot build a record from a JavaScript object. A
// factory takes an object of field values ({id: "3", start: 40}); fields it
// does not name keep their defaults, values of the wrong type read as the
// field's zero value. Nested records and lists of records may be given as
// objects and arrays of objects; a list that a record holds as a model
// (media, tracks, clips) becomes a model owned by this singleton.
// Also the equality of styles and colours, which QML cannot compare.

#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include "globals/global_base.hpp"
#include "globals/records/edit_records.hpp"
#include "globals/records/project_records.hpp"
#include "globals/records/sample_records.hpp"
#include "globals/records/viewer_records.hpp"

namespace tarvane::globals {

class UiRecords final : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  Q_INVOKABLE records::ClipInfo makeClip(const QVariantMap& fields);
  Q_INVOKABLE records::TrackRow makeTrack(const QVariantMap& fields);
  Q_INVOKABLE records::TimelineView makeTimeline(const QVariantMap& fields);
  Q_INVOKABLE records::ProjectProjection makeProjection(const QVariantMap& fields);
  Q_INVOKABLE records::MediaRow makeMedia(const QVariantMap& fields);
  Q_INVOKABLE records::MarkerRow makeMarker(const QVariantMap& fields);
  Q_INVOKABLE records::KeyframeRow makeKeyframe(const QVariantMap& fields);
  Q_INVOKABLE records::EffectRow makeEffect(const QVariantMap& fields);
  Q_INVOKABLE records::EffectParamRow makeEffectParam(const QVariantMap& fields);
  Q_INVOKABLE records::UiTextStyle makeTextStyle(const QVariantMap& fields);
  Q_INVOKABLE records::ClipSelection makeSelection(const QVariantMap& fields);
  Q_INVOKABLE records::ClipMove makeClipMove(const QVariantMap& fields);
  Q_INVOKABLE records::ViewerTransform makeViewerTransform(const QVariantMap& fields);
  Q_INVOKABLE records::TransformEdit makeTransformEdit(const QVariantMap& fields);

  // A copy of `record` (any record) with the fields named in `changes`
  // replaced; anything that is not a record comes back unchanged.
  Q_INVOKABLE QVariant modified(const QVariant& record, const QVariantMap& changes);
  // Field-by-field equality of two records (false when their types differ).
  Q_INVOKABLE bool equal(const QVariant& a, const QVariant& b) const;
  Q_INVOKABLE bool sameStyle(const records::UiTextStyle& a, const records::UiTextStyle& b) const;
  // Same red, green, blue and alpha bytes.
  Q_INVOKABLE bool sameColor(const QColor& a, const QColor& b) const;
};

TV_QML_SINGLETON(UiRecords)

namespace records {

// Writes the fields of `fields` into the record `gadget` of type `type`.
// Models that must be made for list fields are parented to `owner`.
void fill(const QMetaObject& type, void* gadget, const QVariantMap& fields, QObject* owner);

template <typename T>
T make(const QVariantMap& fields, QObject* owner) {
  T record;
  fill(T::staticMetaObject, &record, fields, owner);
  return record;
}

}  // namespace records
}  // namespace tarvane::globals
