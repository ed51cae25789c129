/*
 * Declares the callbacks through which the interface asks about selections: three answer yes or
 * no, four compute a new ClipSelection. The class declares no properties, so each call receives
 * the ids or timeline it works on, and a returned selection takes effect only when the caller
 * stores it. Pruning and modifier presses are given the current selection; a marquee or a plain
 * press is not.
 */
#pragma once
// Pure selection rules of the timeline. Selections come back as ClipSelection
// records {clip, track, clips}.
#include <QStringList>
#include "globals/global_base.hpp"
#include "globals/records/edit_records.hpp"
#include "globals/records/project_records.hpp"

namespace tarvane::globals {

// Marquee rows are floats while its frames are integers, so an edge can lie partway through a row,
// at 1.5 say, but horizontally has to be a whole frame.
class TimelineLogic final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  TV_CALLBACK(bool, contains_id, (const QStringList& ids, const QString& id), (ids, id))
  TV_CALLBACK(bool, selection_has_link, (const records::TimelineView& timeline, const QStringList& selection),
              (timeline, selection))
  TV_CALLBACK(bool, sound_selected_with_picture,
              (const records::TimelineView& timeline, const QStringList& selection, const QString& clip_id),
              (timeline, selection, clip_id))
  TV_CALLBACK(records::ClipSelection, prune_selection,
              (const records::TimelineView& timeline, const QStringList& selection,
               const QString& primary_id),
              (timeline, selection, primary_id))
  TV_CALLBACK(records::ClipSelection, marquee_selection,
              (const records::TimelineView& timeline, int from_frame, int to_frame, float top_row,
               float bottom_row, bool linkage),
              (timeline, from_frame, to_frame, top_row, bottom_row, linkage))
  TV_CALLBACK(records::ClipSelection, press_selection,
              (const records::TimelineView& timeline, const QString& track_id, const QString& clip_id,
               bool linkage),
              (timeline, track_id, clip_id, linkage))
  TV_CALLBACK(records::ClipSelection, modifier_selection,
              (const records::TimelineView& timeline, const QStringList& selection, const QString& track_id,
               const QString& clip_id, bool linkage),
              (timeline, selection, track_id, clip_id, linkage))

 public:
  using GlobalBase::GlobalBase;
};

TV_QML_SINGLETON(TimelineLogic)

}  // namespace tarvane::globals
