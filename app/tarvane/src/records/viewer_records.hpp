#pragma once
// Results of the player's pure geometry helpers.

#include "records/record_fields.hpp"

namespace tarvane::ui {

// Pan (logical pixels of the frame view) and zoom of the player; zoom 1
// fits the frame.
#define TV_RECORD_ViewerTransform(F, A) \
  F(Float, pan_x)                       \
  F(Float, pan_y)                       \
  F(Float, zoom, 1.0f)
struct ViewerTransform {
  TV_PLAIN_RECORD(ViewerTransform)
};

// The complete new transform of a layer edited on the canvas; `valid` false
// (and every other field zero) means there was no editable layer. Also the
// player's live transform override.
#define TV_RECORD_TransformEdit(F, A) \
  F(Float, anchor_x)                  \
  F(Float, anchor_y)                  \
  F(Float, guide_x) /* view position of the canvas centre (moves only) */ \
  F(Float, guide_y)                   \
  F(Float, opacity)                   \
  F(Float, position_x)                \
  F(Float, position_y)                \
  F(Float, rotation)                  \
  F(Float, scale)                     \
  F(Bool, changed)                    \
  F(Bool, snap_h) /* the anchor snapped to the horizontal centre line */ \
  F(Bool, snap_v) /* the anchor snapped to the vertical centre line */ \
  F(Bool, valid)
struct TransformEdit {
  TV_PLAIN_RECORD(TransformEdit)
};

// A layer's anchor, rotation handle and corners (0 top-left, 1 top-right,
// 2 bottom-right, 3 bottom-left in the layer's own orientation), in view
// pixels.
#define TV_RECORD_SelectionOverlay(F, A) \
  F(Float, anchor_x)                     \
  F(Float, anchor_y)                     \
  F(Float, handle_x)                     \
  F(Float, handle_y)                     \
  F(Float, x0)                           \
  F(Float, x1)                           \
  F(Float, x2)                           \
  F(Float, x3)                           \
  F(Float, y0)                           \
  F(Float, y1)                           \
  F(Float, y2)                           \
  F(Float, y3)                           \
  F(Bool, valid)
struct SelectionOverlay {
  TV_PLAIN_RECORD(SelectionOverlay)
};

}  // namespace tarvane::ui
