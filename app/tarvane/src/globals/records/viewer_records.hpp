#pragma once
// Results of the player's pure geometry callbacks.

#include "globals/records/record_field.hpp"

namespace tarvane::globals::records {

// Pan (logical pixels of the frame view) and zoom of the player.
struct ViewerTransform {
  Q_GADGET
  QML_VALUE_TYPE(viewerTransform)
  TV_FIELD(float, pan_x)
  TV_FIELD(float, pan_y)
  TV_FIELD(float, zoom)
 public:
  friend bool operator==(const ViewerTransform&, const ViewerTransform&) = default;
};

// The complete new transform of a layer edited on the canvas; `valid` false
// means there was no editable layer. Also the live transform override of
// the player.
struct TransformEdit {
  Q_GADGET
  QML_VALUE_TYPE(transformEdit)
  TV_FIELD(float, anchor_x)
  TV_FIELD(float, anchor_y)
  TV_FIELD(float, guide_x)  // view position of the canvas centre (moves only)
  TV_FIELD(float, guide_y)
  TV_FIELD(float, opacity)
  TV_FIELD(float, position_x)
  TV_FIELD(float, position_y)
  TV_FIELD(float, rotation)
  TV_FIELD(float, scale)
  TV_FIELD(bool, changed)
  TV_FIELD(bool, snap_h)
  TV_FIELD(bool, snap_v)
  TV_FIELD(bool, valid)
 public:
  friend bool operator==(const TransformEdit&, const TransformEdit&) = default;
};

// A layer's anchor, rotation handle and corners (0 top-left, 1 top-right,
// 2 bottom-right, 3 bottom-left of the layer), in view pixels.
struct SelectionOverlay {
  Q_GADGET
  QML_VALUE_TYPE(selectionOverlay)
  TV_FIELD(float, anchor_x)
  TV_FIELD(float, anchor_y)
  TV_FIELD(float, handle_x)
  TV_FIELD(float, handle_y)
  TV_FIELD(float, x0)
  TV_FIELD(float, x1)
  TV_FIELD(float, x2)
  TV_FIELD(float, x3)
  TV_FIELD(float, y0)
  TV_FIELD(float, y1)
  TV_FIELD(float, y2)
  TV_FIELD(float, y3)
  TV_FIELD(bool, valid)
 public:
  friend bool operator==(const SelectionOverlay&, const SelectionOverlay&) = default;
};

}  // namespace tarvane::globals::records
