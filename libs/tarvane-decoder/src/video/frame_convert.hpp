#pragma once
// Turning FFmpeg pictures into `VideoFrame`s.

#include <expected>

#include "tarvane/decoder/decoder_error.hpp"
#include "tarvane/decoder/video/video_frame.hpp"
#include "video/media_input.hpp"

namespace tarvane::decoder::video::detail {

// True for pixel formats whose pictures live in a hardware device's memory.
[[nodiscard]] bool is_hardware_format(int pixel_format);

// `frame` converted to YUV420P at the same size (SWS_BILINEAR); its pts is the
// source pts, else the source best-effort timestamp. Decode on failure.
[[nodiscard]] std::expected<FramePtr, DecoderError> convert_to_yuv420p(const AVFrame& frame);

// Copies a YUV420P, YUVJ420P, NV12 or RGBA picture into a `VideoFrame`
// (see the error texts in the implementation), into the plane buffers of
// `spent` where they have room.
[[nodiscard]] std::expected<VideoFrame, DecoderError> from_av_frame(const AVFrame& frame,
                                                                    VideoFrame spent = {});

}  // namespace tarvane::decoder::video::detail
