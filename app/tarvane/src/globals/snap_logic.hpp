#pragma once
// Pure snapping computations of timeline drags. The timeline argument is the
// `timeline` record of EditorState.project; results are records (maps) with the
// field names of the shell's placement records.
#include <QStringList>
#include <QVariantMap>
#include "globals/global_base.hpp"

namespace tarvane::globals {

class SnapLogic final : public GlobalBase {
  Q_OBJECT
  TV_CALLBACK(QVariantList, clip_spans, (const QVariantMap& timeline, const QStringList& selection),
              (timeline, selection))
  TV_CALLBACK(QVariantMap, snap_position,
              (const QVariantMap& timeline, const QString& track_id, const QString& clip_id,
               int delta, int target_track, int playhead, int threshold, bool magnet),
              (timeline, track_id, clip_id, delta, target_track, playhead, threshold, magnet))
  TV_CALLBACK(QVariantMap, snap_edit,
              (const QVariantMap& timeline, const QString& track_id, const QString& clip_id,
               bool left_edge, int delta, int playhead, int threshold, bool linkage, bool magnet),
              (timeline, track_id, clip_id, left_edge, delta, playhead, threshold, linkage,
               magnet))
  TV_CALLBACK(QVariantMap, snap_group_position,
              (const QVariantMap& timeline, const QStringList& selection, const QString& track_id,
               const QString& clip_id, int delta, int target_track, int playhead, int threshold),
              (timeline, selection, track_id, clip_id, delta, target_track, playhead, threshold))
  TV_CALLBACK(QVariantMap, snap_drop_position,
              (const QVariantMap& timeline, int kind, int length, int start, int target_track,
               int playhead, int threshold, bool magnet),
              (timeline, kind, length, start, target_track, playhead, threshold, magnet))
  TV_CALLBACK(QVariantMap, snap_frame,
              (const QVariantMap& timeline, const QString& track_id, const QString& clip_id,
               int start, int length, int threshold, int playhead),
              (timeline, track_id, clip_id, start, length, threshold, playhead))

 public:
  using GlobalBase::GlobalBase;
};

}  // namespace tarvane::globals
