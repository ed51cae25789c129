#pragma once
// Where a clip's picture lands on the canvas.

#include <cstdint>

#include "tarvane/compositor/layer.hpp"
#include "tarvane/models/clip_transform.hpp"

namespace tarvane::engine {

// Where an item lands on a canvas of `canvas_width` × `canvas_height`:
// `fit` scales a cropped source of `width` × `height` to fit the canvas (media
// clips), `native` keeps the item's own size (generated items, already at
// canvas scale). Both then apply the transform's position, anchor, scale,
// rotation and opacity, and snap unrotated layers to whole pixels.
[[nodiscard]] compositor::LayerPlacement placement_fit(const models::ClipTransform& transform,
                                                       float width, float height,
                                                       const models::CropRect& crop,
                                                       std::uint32_t canvas_width,
                                                       std::uint32_t canvas_height);
[[nodiscard]] compositor::LayerPlacement placement_native(const models::ClipTransform& transform,
                                                          float width, float height,
                                                          const models::CropRect& crop,
                                                          std::uint32_t canvas_width,
                                                          std::uint32_t canvas_height);

}  // namespace tarvane::engine
