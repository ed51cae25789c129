#pragma once
// The clip transform a QML callback hands over as seven separate numbers (the
// editor's and the inspector's), put together as the model's record.

#include "tarvane/models/clip_transform.hpp"

namespace tarvane::shell {

inline models::ClipTransform transform_from(float position_x, float position_y, float anchor_x,
                                            float anchor_y, float scale, float rotation,
                                            float opacity) {
  models::ClipTransform t;
  t.position = {position_x, position_y};
  t.anchor_point = {anchor_x, anchor_y};
  t.scale = scale;
  t.rotation = rotation;
  t.opacity = opacity;
  return t;
}

}  // namespace tarvane::shell
