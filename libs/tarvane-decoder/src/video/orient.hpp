#pragma once
// Turning decoded pictures upright (see `probe::Orientation`).

#include "tarvane/decoder/video/rgba_image.hpp"
#include "tarvane/decoder/video/video_frame.hpp"
#include "tarvane/probe/display_orientation.hpp"

namespace tarvane::decoder::video::detail {

// The frame as shown: every plane rearranged and tightly packed, width and
// height swapped for a quarter turn. An odd side's chroma turns with it.
[[nodiscard]] VideoFrame orient_frame(const VideoFrame& frame, probe::Orientation orientation);

// The image as shown.
[[nodiscard]] RgbaImage orient_image(const RgbaImage& image, probe::Orientation orientation);

}  // namespace tarvane::decoder::video::detail
