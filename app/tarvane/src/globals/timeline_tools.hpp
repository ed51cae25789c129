#pragma once
// The timeline's tool modes and the edit-point gesture in progress. The
// tool decides what a press on a clip does: select and move it (select),
// move the cut at the pressed edge (roll), move its pictures under it
// (slip), move it between its neighbours (slide), split it where pressed
// (cut), or select it and every clip after it (forward). Only the user
// interface reads and writes it, like TimelineInteraction; the pressed clip
// arms a gesture and commits it at the release.
#include <QObject>
#include <QString>

#include "globals/global_base.hpp"
#include "globals/records/edit_records.hpp"
#include "globals/records/project_records.hpp"

namespace tarvane::globals {

class TimelineTools final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  // "select", "roll", "slip", "slide", "cut" or "forward".
  TV_PROPERTY(QString, tool, QStringLiteral("select"))
  // The gesture: "roll", "slip" or "slide" from the press until the commit,
  // empty otherwise. A roll moves the cut between edit_clip and edit_other
  // (which starts where edit_clip ends); edit_cut is the cut's frame at the
  // press and edit_start, edit_duration the pressed clip's place.
  TV_PROPERTY(QString, edit_kind, {})
  TV_PROPERTY(QString, edit_track, {})
  TV_PROPERTY(QString, edit_clip, {})
  TV_PROPERTY(QString, edit_other, {})
  TV_PROPERTY(int, edit_cut, 0)
  TV_PROPERTY(int, edit_start, 0)
  TV_PROPERTY(int, edit_duration, 0)
  TV_PROPERTY(int, edit_row, 0)
  // The pointer's travel since the press, in pixels of the lanes, and the
  // change in frames it makes, snapped (the timeline panel writes it).
  TV_PROPERTY(float, edit_dx, 0.0f)
  TV_PROPERTY(int, edit_frames, 0)
  // The linked clips stay as they are (Shift or Alt held on the press).
  TV_PROPERTY(bool, edit_alone, false)
  // The row under the pointer while it is over the lanes, -1 elsewhere.
  TV_PROPERTY(int, pointer_row, -1)

  // The clip across the cut at the pressed edge (logic/cut_tools.hpp).
  TV_CALLBACK(QString, touching_clip,
              (const records::TimelineView& timeline, const QString& track_id, const QString& clip_id,
               bool after),
              (timeline, track_id, clip_id, after))
  // Where the gesture's cut or clip lands with snapping (logic/cut_tools.hpp).
  TV_CALLBACK(records::SnapResult, snap_cut_edit,
              (const records::TimelineView& timeline, const QString& kind, const QString& track_id,
               const QString& clip_id, const QString& other_id, int at, int length, int delta, int threshold,
               int playhead, bool linkage),
              (timeline, kind, track_id, clip_id, other_id, at, length, delta, threshold, playhead, linkage))

 public:
  using GlobalBase::GlobalBase;
};

TV_QML_SINGLETON(TimelineTools)

}  // namespace tarvane::globals
