#pragma once
// The kept region of a crop given as the fractions trimmed off each edge.

#include "tarvane/models/clip_transform.hpp"

namespace tarvane::shell {

// x = left and y = top, unchanged (not clamped); w = 1 - left - right and
// h = 1 - top - bottom, each at least 0.01 (also when the difference is NaN),
// so an over-trimmed edge still keeps the model's smallest region.
[[nodiscard]] models::CropRect crop_region(float left, float top, float right, float bottom);

}  // namespace tarvane::shell
