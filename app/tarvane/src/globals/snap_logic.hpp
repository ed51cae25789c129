#pragma once
// Pure snapping computations of timeline drags. The timeline argument is the
// `timeline` record of EditorState.project; results are placement records.
#include <QStringList>
#include "globals/global_base.hpp"
#include "globals/records/edit_records.hpp"
#include "globals/records/project_records.hpp"

namespace tarvane::globals {

class SnapLogic final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  // clipGhost rows of the selected clips.
  TV_CALLBACK(QVariantList, clip_spans, (const records::TimelineView& timeline, const QStringList& selection),
              (timeline, selection))
  TV_CALLBACK(records::DragPlacement, snap_position,
              (const records::TimelineView& timeline, const QString& track_id, const QString& clip_id,
               int delta, int target_track, int playhead, int threshold, bool magnet),
              (timeline, track_id, clip_id, delta, target_track, playhead, threshold, magnet))
  TV_CALLBACK(records::TrimPlacement, snap_edit,
              (const records::TimelineView& timeline, const QString& track_id, const QString& clip_id,
               bool left_edge, int delta, int playhead, int threshold, bool linkage, bool magnet),
              (timeline, track_id, clip_id, left_edge, delta, playhead, threshold, linkage,
               magnet))
  TV_CALLBACK(records::GroupPlacement, snap_group_position,
              (const records::TimelineView& timeline, const QStringList& selection,
               const QString& track_id, const QString& clip_id, int delta, int target_track,
               int playhead, int threshold, bool magnet),
              (timeline, selection, track_id, clip_id, delta, target_track, playhead, threshold,
               magnet))
  // Whether the selection dragged by that clip moves as the clip alone, its
  // linked partners following (a main-lane picture picked with its sound).
  TV_CALLBACK(bool, moves_with_its_partners,
              (const records::TimelineView& timeline, const QStringList& selection, const QString& track_id,
               const QString& clip_id),
              (timeline, selection, track_id, clip_id))
  // Where the partners of the main lane's clip land when a drag along the
  // lane inserts it at `start`: clipGhost rows at the partners' present
  // starts, on the rows they land on.
  TV_CALLBACK(QVariantList, partner_landings,
              (const records::TimelineView& timeline, const QString& clip_id, int start),
              (timeline, clip_id, start))
  TV_CALLBACK(records::DropPlacement, snap_drop_position,
              (const records::TimelineView& timeline, int kind, int length, int start, int target_track,
               int playhead, int threshold, bool magnet),
              (timeline, kind, length, start, target_track, playhead, threshold, magnet))
  TV_CALLBACK(records::SnapResult, snap_frame,
              (const records::TimelineView& timeline, const QString& track_id, const QString& clip_id,
               int start, int length, int threshold, int playhead),
              (timeline, track_id, clip_id, start, length, threshold, playhead))

 public:
  using GlobalBase::GlobalBase;
};


}  // namespace tarvane::globals
