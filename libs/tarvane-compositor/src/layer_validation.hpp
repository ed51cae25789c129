#pragma once

#include <cstdint>
#include <expected>
#include <span>

#include "tarvane/compositor/compositor_error.hpp"
#include "tarvane/compositor/layer.hpp"

namespace tarvane::compositor {

// Checks a frame before any GPU work, in list order; the first failure is
// returned. Beyond the sizes of each kind it refuses a canvas or a layer side
// above `max_texture_side`, YUV planes that would be read past their end and
// strides below the row width.
[[nodiscard]] std::expected<void, CompositorError> validate_layers(std::uint32_t canvas_width,
                                                                   std::uint32_t canvas_height,
                                                                   std::span<const Layer> layers,
                                                                   std::uint32_t max_texture_side);

}  // namespace tarvane::compositor
