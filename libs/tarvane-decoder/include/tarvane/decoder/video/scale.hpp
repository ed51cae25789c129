#pragma once
// Resizing of YUV 4:2:0 pictures with area averaging (libswscale).

#include <cstdint>
#include <expected>

#include "tarvane/decoder/decoder_error.hpp"
#include "tarvane/decoder/video/video_frame.hpp"

namespace tarvane::decoder::video {

// `frame` resized to `width` × `height`, keeping its pts, range and matrix.
// A same-size request returns a copy. Errors (Unsupported): "scale_yuv420p
// requires YUV420P input", "scale_yuv420p target must be non-zero and even",
// "YUV420P frame missing planes", and "YUV420P plane too small" for planes
// shorter than their rows; Decode when libswscale fails. The result is
// written into the plane buffers of `spent` (a picture done with) where they
// have room, instead of memory taken afresh.
[[nodiscard]] std::expected<VideoFrame, DecoderError> scale_yuv420p(const VideoFrame& frame,
                                                                    std::uint32_t width,
                                                                    std::uint32_t height,
                                                                    VideoFrame spent = {});

}  // namespace tarvane::decoder::video
