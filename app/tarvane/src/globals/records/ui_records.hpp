#pragma once
// The `UiRecords` singleton: factories and copy-and-modify helpers for the
// records, because QML cannot build a record from a JavaScript object. A
// factory takes an object of field values ({id: "3", start: 40}); fields it
// does not name keep their defaults. Nested records may be given as objects,
// lists of records as arrays of objects; a list that a record holds as a
// model (media, tracks, clips) becomes a model owned by this singleton. A
// value of the wrong type, or a name that is no field, is logged as an error
// and leaves the field as it was.
// Also the equality of records, styles and colours, which QML cannot compare.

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

  Q_INVOKABLE records::ClipInfo make_clip(const QVariantMap& fields);
  Q_INVOKABLE records::TrackRow make_track(const QVariantMap& fields);
  Q_INVOKABLE records::TimelineView make_timeline(const QVariantMap& fields);
  Q_INVOKABLE records::ProjectProjection make_projection(const QVariantMap& fields);
  Q_INVOKABLE records::MediaRow make_media(const QVariantMap& fields);
  Q_INVOKABLE records::MarkerRow make_marker(const QVariantMap& fields);
  Q_INVOKABLE records::KeyframeRow make_keyframe(const QVariantMap& fields);
  Q_INVOKABLE records::EffectRow make_effect(const QVariantMap& fields);
  Q_INVOKABLE records::EffectParamRow make_effect_param(const QVariantMap& fields);
  Q_INVOKABLE records::UiTextStyle make_text_style(const QVariantMap& fields);
  Q_INVOKABLE records::ClipSelection make_selection(const QVariantMap& fields);
  Q_INVOKABLE records::ClipMove make_clip_move(const QVariantMap& fields);
  Q_INVOKABLE records::ViewerTransform make_viewer_transform(const QVariantMap& fields);
  Q_INVOKABLE records::TransformEdit make_transform_edit(const QVariantMap& fields);

  // A copy of `record` (any record) with the fields named in `changes`
  // replaced; anything that is not a record comes back unchanged (and is
  // logged).
  Q_INVOKABLE QVariant modified(const QVariant& record, const QVariantMap& changes);
  // Field-by-field equality of two records (false when their types differ).
  Q_INVOKABLE bool equal(const QVariant& a, const QVariant& b) const;
  Q_INVOKABLE bool same_style(const records::UiTextStyle& a, const records::UiTextStyle& b) const;
  // Same red, green, blue and alpha bytes.
  Q_INVOKABLE bool same_color(const QColor& a, const QColor& b) const;
};


namespace records {

// The record of type G that `value` holds or describes: the record itself, or
// an object of its field values over G's defaults (other values are logged
// and give the defaults). `owner` parents models made from lists.
template <typename G>
[[nodiscard]] G record_from(const QVariant& value, QObject* owner = nullptr) {
  G record;
  (void)field::RecordOf<G>::from_value(value, record, FillContext(owner, qml_name(G::staticMetaObject)));
  return record;
}

}  // namespace records
}  // namespace tarvane::globals
