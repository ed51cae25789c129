#pragma once
// What the timeline panel's wheel handler does (TimelineGeometry::wheel).

#include "records/record_fields.hpp"

namespace tarvane::ui {

// What one wheel event over the lanes does: zoom to `scale` around the frame
// `anchor`, or set the horizontal (or vertical) offset to `scroll`.
#define TV_RECORD_WheelStep(F, A) \
  F(Bool, zoom)                   \
  F(Bool, horizontal)             \
  F(Float, scale)                 \
  F(Real, anchor)                 \
  F(Real, scroll)
struct WheelStep {
  TV_PLAIN_RECORD(WheelStep)
};

}  // namespace tarvane::ui
