// The kept region of a crop from the fractions trimmed off each edge.

#include "logic/crop_region.hpp"

namespace tarvane::shell {
namespace {

constexpr float kMinKept = 0.01f;

// NaN compares false, so it falls through to the minimum.
float kept(float side) { return side > kMinKept ? side : kMinKept; }

}  // namespace

models::CropRect crop_region(float left, float top, float right, float bottom) {
  return models::CropRect{.x = left,
                          .y = top,
                          .w = kept(1.0f - left - right),
                          .h = kept(1.0f - top - bottom)};
}

}  // namespace tarvane::shell
