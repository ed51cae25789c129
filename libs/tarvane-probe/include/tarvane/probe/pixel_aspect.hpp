#pragma once
// Pixels that are not square: anamorphic footage (HDV's 1440 × 1080 shown as
// 1920 × 1080, PAL and NTSC DV, some broadcast formats) stores its picture
// narrower or wider than it is shown. Players show it at its display aspect;
// so does the editor, which widens (or narrows) the stored picture to square
// pixels before anything else sees it.

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tarvane::probe {

// A video stream's sample aspect ratio (the container's, else the codec's);
// 1:1 when neither says or what they say is not a positive ratio.
[[nodiscard]] AVRational stream_pixel_aspect(const AVStream& stream);

// The width a stored row of `width` pixels is shown at with that aspect, in
// square pixels: rounded to the nearest even number (the pictures are 4:2:0),
// at least 2; `width` itself for square pixels.
[[nodiscard]] std::uint32_t square_pixel_width(std::uint32_t width, AVRational aspect);

}  // namespace tarvane::probe
