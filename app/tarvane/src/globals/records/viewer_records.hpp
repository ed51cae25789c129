#pragma once
// The QML value types of the player's geometry results
// (records/viewer_records.hpp); TransformEdit is also PreviewState's live
// transform override.

#include "globals/records/record_gadget.hpp"
#include "records/viewer_records.hpp"

namespace tarvane::globals::records {

struct ViewerTransform : ui::ViewerTransform {
  Q_GADGET
  TV_RECORD_GADGET(ViewerTransform)
};

struct TransformEdit : ui::TransformEdit {
  Q_GADGET
  QML_VALUE_TYPE(transformEdit)
  TV_RECORD_GADGET(TransformEdit)
};

struct SelectionOverlay : ui::SelectionOverlay {
  Q_GADGET
  TV_RECORD_GADGET(SelectionOverlay)
};

}  // namespace tarvane::globals::records
