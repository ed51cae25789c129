#pragma once
// Pure selection rules of the timeline. Selections come back as ClipSelection
// records {clip, track, clips}.
#include <QStringList>
#include <QVariantMap>
#include "globals/global_base.hpp"

namespace tarvane::globals {

class TimelineLogic final : public GlobalBase {
  Q_OBJECT
  TV_CALLBACK(bool, contains_id, (const QStringList& ids, const QString& id), (ids, id))
  TV_CALLBACK(bool, selection_has_link, (const QVariantMap& timeline, const QStringList& selection),
              (timeline, selection))
  TV_CALLBACK(QVariantMap, prune_selection,
              (const QVariantMap& timeline, const QStringList& selection,
               const QString& primary_id),
              (timeline, selection, primary_id))
  TV_CALLBACK(QVariantMap, marquee_selection,
              (const QVariantMap& timeline, int from_frame, int to_frame, float top_row,
               float bottom_row, bool linkage),
              (timeline, from_frame, to_frame, top_row, bottom_row, linkage))
  TV_CALLBACK(QVariantMap, press_selection,
              (const QVariantMap& timeline, const QString& track_id, const QString& clip_id,
               bool linkage),
              (timeline, track_id, clip_id, linkage))
  TV_CALLBACK(QVariantMap, modifier_selection,
              (const QVariantMap& timeline, const QStringList& selection, const QString& track_id,
               const QString& clip_id, bool linkage),
              (timeline, selection, track_id, clip_id, linkage))

 public:
  using GlobalBase::GlobalBase;
};

}  // namespace tarvane::globals
