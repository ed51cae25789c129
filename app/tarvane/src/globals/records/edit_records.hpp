#pragma once
// Results of the timeline's pure callbacks: selections, drag and drop
// placements, snapping and ruler ticks.

#include "globals/records/record_field.hpp"

namespace tarvane::globals::records {

// A whole selection: the primary clip, its track and every selected id.
struct ClipSelection {
  Q_GADGET
  QML_VALUE_TYPE(clipSelection)
  TV_FIELD(QString, clip)
  TV_FIELD(QString, track)
  TV_FIELD(QStringList, clips)
 public:
  friend bool operator==(const ClipSelection&, const ClipSelection&) = default;
};

// Outline of a selected or moving clip.
struct ClipGhost {
  Q_GADGET
  QML_VALUE_TYPE(clipGhost)
  TV_FIELD(QColor, color)
  TV_FIELD(int, duration)
  TV_FIELD(int, track_index)
  TV_FIELD(int, start)
 public:
  friend bool operator==(const ClipGhost&, const ClipGhost&) = default;
};

// One clip move of a group drag; EditorState.move_clip_group takes a list.
struct ClipMove {
  Q_GADGET
  QML_VALUE_TYPE(clipMove)
  TV_FIELD(QString, clip_id)
  TV_FIELD(QString, track_id)
  TV_FIELD(int, start)
 public:
  friend bool operator==(const ClipMove&, const ClipMove&) = default;
};

struct SnapResult {
  Q_GADGET
  QML_VALUE_TYPE(snapResult)
  TV_FIELD(int, frame)  // where the snap guide goes
  TV_FIELD(int, start)  // resulting start of the range
  TV_FIELD(bool, snapped)
 public:
  friend bool operator==(const SnapResult&, const SnapResult&) = default;
};

struct DragPlacement {
  Q_GADGET
  QML_VALUE_TYPE(dragPlacement)
  TV_FIELD(QString, track_id)
  TV_FIELD(int, insert_at)
  TV_FIELD(int, duration)
  TV_FIELD(int, start)
  TV_FIELD(int, snap_frame)
  TV_FIELD(int, track_index)
  TV_FIELD(bool, snapped)
  TV_FIELD(bool, ripple)
  TV_FIELD(bool, new_track)
  TV_FIELD(bool, unchanged)
  TV_FIELD(bool, valid)
 public:
  friend bool operator==(const DragPlacement&, const DragPlacement&) = default;
};

struct DropPlacement {
  Q_GADGET
  QML_VALUE_TYPE(dropPlacement)
  TV_FIELD(QString, track_id)
  TV_FIELD(int, insert_at)
  TV_FIELD(int, start)
  TV_FIELD(int, snap_frame)
  TV_FIELD(int, track_index)
  TV_FIELD(bool, snapped)
  TV_FIELD(bool, ripple)
 public:
  friend bool operator==(const DropPlacement&, const DropPlacement&) = default;
};

struct TrimPlacement {
  Q_GADGET
  QML_VALUE_TYPE(trimPlacement)
  TV_FIELD(QVariantList, ghosts)  // clipGhost
  TV_FIELD(int, duration)
  TV_FIELD(int, start)
  TV_FIELD(int, snap_frame)
  TV_FIELD(bool, snapped)
  TV_FIELD(bool, unchanged)
  TV_FIELD(bool, valid)
 public:
  friend bool operator==(const TrimPlacement&, const TrimPlacement&) = default;
};

struct GroupPlacement {
  Q_GADGET
  QML_VALUE_TYPE(groupPlacement)
  TV_FIELD(QVariantList, ghosts)  // clipGhost
  TV_FIELD(QVariantList, moves)   // clipMove
  TV_FIELD(int, delta)
  TV_FIELD(int, track_delta)
  TV_FIELD(int, snap_frame)
  TV_FIELD(bool, snapped)
  TV_FIELD(bool, unchanged)
  TV_FIELD(bool, valid)
 public:
  friend bool operator==(const GroupPlacement&, const GroupPlacement&) = default;
};

struct RulerTick {
  Q_GADGET
  QML_VALUE_TYPE(rulerTick)
  TV_FIELD(QString, label)  // empty for a minor tick
  TV_FIELD(float, x)
  TV_FIELD(bool, major)
 public:
  friend bool operator==(const RulerTick&, const RulerTick&) = default;
};

}  // namespace tarvane::globals::records
