#pragma once
// The look of the captions the editor makes (from speech, or read from a
// subtitle file): at the foot of the picture, white on a translucent black
// box, at a size at which a caption's line of 42 characters stays one line on
// the canvas it is made for.

#include <cstdint>

#include "tarvane/models/text_style.hpp"

namespace tarvane::models {

// For a canvas of `width` × `height` pixels; 1920 × 1080 where either is 0.
[[nodiscard]] TextStyle caption_style(std::uint32_t width, std::uint32_t height);

}  // namespace tarvane::models
