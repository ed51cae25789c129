#pragma once
// The QML value types of the timeline's pure helpers' results
// (records/edit_records.hpp).

#include "globals/records/record_gadget.hpp"
#include "records/edit_records.hpp"

namespace tarvane::globals::records {

struct ClipSelection : ui::ClipSelection {
  Q_GADGET
  QML_VALUE_TYPE(clipSelection)
  TV_RECORD_GADGET(ClipSelection)
};

struct ClipGhost : ui::ClipGhost {
  Q_GADGET
  TV_RECORD_GADGET(ClipGhost)
};

struct ClipMove : ui::ClipMove {
  Q_GADGET
  TV_RECORD_GADGET(ClipMove)
};

struct SnapResult : ui::SnapResult {
  Q_GADGET
  TV_RECORD_GADGET(SnapResult)
};

struct DragPlacement : ui::DragPlacement {
  Q_GADGET
  TV_RECORD_GADGET(DragPlacement)
};

struct DropPlacement : ui::DropPlacement {
  Q_GADGET
  TV_RECORD_GADGET(DropPlacement)
};

struct TrimPlacement : ui::TrimPlacement {
  Q_GADGET
  TV_RECORD_GADGET(TrimPlacement)
};

struct GroupPlacement : ui::GroupPlacement {
  Q_GADGET
  TV_RECORD_GADGET(GroupPlacement)
};

struct RulerTick : ui::RulerTick {
  Q_GADGET
  TV_RECORD_GADGET(RulerTick)
};

}  // namespace tarvane::globals::records
