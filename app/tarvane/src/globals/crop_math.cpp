// CropMath for QML: the crop margins to the kept region, by logic/crop_region.

#include "globals/crop_math.hpp"

#include "logic/crop_region.hpp"

namespace tarvane::globals {

QRectF CropMath::crop_region(float left, float top, float right, float bottom) const {
  const auto region = shell::crop_region(left, top, right, bottom);
  return {region.x, region.y, region.w, region.h};
}

}  // namespace tarvane::globals
