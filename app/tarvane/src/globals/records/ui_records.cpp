// UiRecords: record factories and copy-and-modify helpers for QML.

#include "globals/records/ui_records.hpp"

#include "tarvane/support/log.hpp"

namespace tarvane::globals {
namespace records {
namespace {

// Every record type `modified` knows.
template <typename... G>
struct Records {
  // Fills `changes` into `record` when it holds one of G...; false otherwise.
  static bool modify(QVariant& record, const QVariantMap& changes, QObject* owner) {
    return (modify_as<G>(record, changes, owner) || ...);
  }

 private:
  template <typename One>
  static bool modify_as(QVariant& record, const QVariantMap& changes, QObject* owner) {
    if (record.metaType() != QMetaType::fromType<One>()) return false;
    One value = record.value<One>();
    One::tv_fill(value, changes, FillContext(owner, qml_name(One::staticMetaObject)));
    record = QVariant::fromValue(value);
    return true;
  }
};

using AllRecords =
    Records<KeyframeRow, EffectParamRow, EffectRow, UiTextStyle, ClipInfo, MarkerRow, TransitionRow,
            TrackRow, TimelineView, MediaRow, ProjectProjection, ClipSelection, ClipGhost, ClipMove,
            SnapResult, DragPlacement, DropPlacement, TrimPlacement, GroupPlacement, RulerTick,
            KeyframeStatus, SampledAudio, SampledTransform, ResolvedClip, ViewerTransform,
            TransformEdit, SelectionOverlay>;

}  // namespace
}  // namespace records

using records::make;

records::ClipInfo UiRecords::make_clip(const QVariantMap& f) {
  return make<records::ClipInfo>(f, this);
}
records::TrackRow UiRecords::make_track(const QVariantMap& f) {
  return make<records::TrackRow>(f, this);
}
records::TimelineView UiRecords::make_timeline(const QVariantMap& f) {
  return make<records::TimelineView>(f, this);
}
records::ProjectProjection UiRecords::make_projection(const QVariantMap& f) {
  return make<records::ProjectProjection>(f, this);
}
records::MediaRow UiRecords::make_media(const QVariantMap& f) {
  return make<records::MediaRow>(f, this);
}
records::MarkerRow UiRecords::make_marker(const QVariantMap& f) {
  return make<records::MarkerRow>(f, this);
}
records::KeyframeRow UiRecords::make_keyframe(const QVariantMap& f) {
  return make<records::KeyframeRow>(f, this);
}
records::EffectRow UiRecords::make_effect(const QVariantMap& f) {
  return make<records::EffectRow>(f, this);
}
records::EffectParamRow UiRecords::make_effect_param(const QVariantMap& f) {
  return make<records::EffectParamRow>(f, this);
}
records::UiTextStyle UiRecords::make_text_style(const QVariantMap& f) {
  return make<records::UiTextStyle>(f, this);
}
records::ClipSelection UiRecords::make_selection(const QVariantMap& f) {
  return make<records::ClipSelection>(f, this);
}
records::ClipMove UiRecords::make_clip_move(const QVariantMap& f) {
  return make<records::ClipMove>(f, this);
}
records::ViewerTransform UiRecords::make_viewer_transform(const QVariantMap& f) {
  return make<records::ViewerTransform>(f, this);
}
records::TransformEdit UiRecords::make_transform_edit(const QVariantMap& f) {
  return make<records::TransformEdit>(f, this);
}

QVariant UiRecords::modified(const QVariant& record, const QVariantMap& changes) {
  QVariant copy = record;
  if (!records::AllRecords::modify(copy, changes, this)) {
    tarvane::support::logger("tarvane_ui::records")
        ->error("modified: {} is not a record",
                record.isValid() ? record.metaType().name() : "nothing");
  }
  return copy;
}

bool UiRecords::equal(const QVariant& a, const QVariant& b) const {
  return a.metaType() == b.metaType() && a == b;
}

bool UiRecords::same_style(const records::UiTextStyle& a, const records::UiTextStyle& b) const {
  return a == b;
}

bool UiRecords::same_color(const QColor& a, const QColor& b) const { return a.rgba() == b.rgba(); }

}  // namespace tarvane::globals
