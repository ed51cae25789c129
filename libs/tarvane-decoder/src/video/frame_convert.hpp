#pragma once
// Turning FFmpeg pictures into `VideoFrame`s.

#include <expected>

#include "tarvane/decoder/decoder_error.hpp"
#include "tarvane/decoder/video/video_frame.hpp"
#include "video/media_input.hpp"

namespace tarvane::decoder::video::detail {

// True for pixel formats whose pictures live in a hardware device's memory.
[[nodiscard]] bool is_hardware_format(int pixel_format);

// A picture of another layout (10-bit, 4:2:2, ...) converted to 8-bit YUV
// 4:2:0 of `width` × `height` (0 × 0: its own size) straight into the plane
// buffers of `spent` where they have room, through `scaler`, which is made
// for the first picture and again only when a size or the format changes.
// Decode on failure.
[[nodiscard]] std::expected<VideoFrame, DecoderError> convert_to_yuv420p(const AVFrame& frame, VideoFrame spent,
                                                                         SwsContextPtr& scaler, int width = 0,
                                                                         int height = 0);

// Copies a YUV420P, YUVJ420P, NV12 or RGBA picture into a `VideoFrame`
// (see the error texts in the implementation), into the plane buffers of
// `spent` where they have room.
[[nodiscard]] std::expected<VideoFrame, DecoderError> from_av_frame(const AVFrame& frame,
                                                                    VideoFrame spent = {});

}  // namespace tarvane::decoder::video::detail
