#pragma once
// The arithmetic behind a layer's placement, shared by the compositing of a
// tick and the public placement helpers.

#include <cstdint>

#include "tarvane/compositor/layer.hpp"
#include "tarvane/models/clip_transform.hpp"

namespace tarvane::engine {

// Applies the transform to an item of `width` × `height` canvas pixels.
[[nodiscard]] compositor::LayerPlacement place(const models::ClipTransform& t, float width, float height,
                                               std::uint32_t canvas_w, std::uint32_t canvas_h);

// The scale that fits `cw` × `ch` into `W` × `H`; 1 for an empty size.
[[nodiscard]] float fit_scale(float cw, float ch, std::uint32_t W, std::uint32_t H);

}  // namespace tarvane::engine
