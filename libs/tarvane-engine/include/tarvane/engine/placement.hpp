#pragma once
// Where a clip's picture lands on the canvas.

#include <cstdint>

#include "tarvane/compositor/layer.hpp"
#include "tarvane/models/clip_transform.hpp"

namespace tarvane::engine {

// A rectangle in pixels (of the canvas, or of a generated item's picture),
// from its top-left corner.
struct GeneratorBox {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
  friend bool operator==(const GeneratorBox&, const GeneratorBox&) = default;
};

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

// What a crop keeps of a generated item: the crop's fractions taken of the
// box the item draws (its text's ink, its shape), not of the whole picture
// the box lies in.
[[nodiscard]] GeneratorBox cropped_box(const GeneratorBox& box, const models::CropRect& crop);

// Where `part` of a generated item's picture of `width` × `height` lands: the
// picture placed whole as placement_native places it (so the anchor point
// and the pivot stay those of the picture), narrowed to the part, which stays
// where the whole picture showed it. Unrotated parts snap to whole pixels.
[[nodiscard]] compositor::LayerPlacement placement_of_part(const models::ClipTransform& transform,
                                                           float width, float height,
                                                           const GeneratorBox& part,
                                                           std::uint32_t canvas_width,
                                                           std::uint32_t canvas_height);

}  // namespace tarvane::engine
