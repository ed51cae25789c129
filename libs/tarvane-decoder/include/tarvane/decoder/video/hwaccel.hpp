#pragma once
// Hardware device selection for a video decoder context.

#include <expected>

#include "tarvane/decoder/decoder_error.hpp"
#include "tarvane/decoder/video/hw_accel.hpp"
#include "tarvane/av/av_ptr.hpp"

namespace tarvane::decoder::video::hwaccel {

// Creates the device of `choice` (av_hwdevice_ctx_create, no name, no options)
// and attaches it to `ctx` with `get_format` and 8 extra hardware frames.
// Auto tries VAAPI, CUDA and QSV in that order (each failure logged at DEBUG
// "hwaccel probe failed"); when none opens it logs INFO "hwaccel unavailable,
// using software decode" and returns Off. A named backend that cannot be
// created gives HardwareUnavailable with its name. Returns the kind in use.
[[nodiscard]] std::expected<HwAccel, DecoderError> create_device(AVCodecContext& ctx,
                                                                 HwAccel choice);

// Picks VAAPI, else CUDA, else QSV surfaces when offered, else the first
// offered format (AV_PIX_FMT_NONE for an empty list).
AVPixelFormat get_format(AVCodecContext* ctx, const AVPixelFormat* offered);

// An extra reference to the context's device, empty when it has none (or when
// FFmpeg could not take one, logged at WARN).
[[nodiscard]] av::BufferRefPtr device_ref(const AVCodecContext& ctx);

}  // namespace tarvane::decoder::video::hwaccel
