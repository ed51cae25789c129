#include "tarvane/decoder/video/hw_accel.hpp"

#include <array>
#include <string>

#include "tarvane/decoder/video/hwaccel.hpp"
#include "tarvane/av/ffmpeg_init.hpp"
#include "tarvane/support/log.hpp"

extern "C" {
#include <libavutil/hwcontext.h>
}

namespace tarvane::decoder::video {

namespace {

constexpr const char* kLogTarget = "tarvane_decoder::video::hwaccel";

AVHWDeviceType device_type(HwAccel accel) {
  switch (accel) {
    case HwAccel::Vaapi:
      return AV_HWDEVICE_TYPE_VAAPI;
    case HwAccel::VideoToolbox:
      return AV_HWDEVICE_TYPE_VIDEOTOOLBOX;
    case HwAccel::Nvdec:
      return AV_HWDEVICE_TYPE_CUDA;
    case HwAccel::Qsv:
      return AV_HWDEVICE_TYPE_QSV;
    case HwAccel::D3d11va:
      return AV_HWDEVICE_TYPE_D3D11VA;
    case HwAccel::Auto:
    case HwAccel::Off:
      break;
  }
  return AV_HWDEVICE_TYPE_NONE;
}

// Creates and attaches one device; HardwareUnavailable when it cannot be made.
std::expected<HwAccel, DecoderError> attach(AVCodecContext& ctx, HwAccel accel) {
  const auto unavailable = DecoderError::hardware_unavailable(std::string(backend_name(accel)));
  const AVHWDeviceType type = device_type(accel);
  if (type == AV_HWDEVICE_TYPE_NONE) {
    return std::unexpected(unavailable);
  }
  AVBufferRef* device = nullptr;
  // A machine without the device is told by the error value: decoding goes on in software.
  const int created = [&] {
    const av::QuietFfmpegLog quiet;
    return av_hwdevice_ctx_create(&device, type, nullptr, nullptr, 0);
  }();
  if (created < 0 || device == nullptr) {
    return std::unexpected(unavailable);
  }
  ctx.hw_device_ctx = device;  // the context now owns this reference
  ctx.get_format = &hwaccel::get_format;
  ctx.extra_hw_frames = 8;
  support::logger(kLogTarget)->info("hwaccel enabled backend={}", backend_name(accel));
  return accel;
}

}  // namespace

std::string_view backend_name(HwAccel accel) {
  switch (accel) {
    case HwAccel::Vaapi:
      return "vaapi";
    case HwAccel::VideoToolbox:
      return "videotoolbox";
    case HwAccel::Nvdec:
      return "nvdec";
    case HwAccel::Qsv:
      return "qsv";
    case HwAccel::D3d11va:
      return "d3d11va";
    case HwAccel::Auto:
    case HwAccel::Off:
      break;
  }
  return {};
}

namespace hwaccel {

std::expected<HwAccel, DecoderError> create_device(AVCodecContext& ctx, HwAccel choice) {
  if (choice == HwAccel::Off) {
    return HwAccel::Off;
  }
  if (choice != HwAccel::Auto) {
    return attach(ctx, choice);
  }
  constexpr std::array kAutoOrder{HwAccel::Vaapi, HwAccel::Nvdec, HwAccel::Qsv};
  for (HwAccel candidate : kAutoOrder) {
    auto attached = attach(ctx, candidate);
    if (attached) return attached;
    support::logger(kLogTarget)
        ->debug("hwaccel probe failed backend={} error={}", backend_name(candidate),
                attached.error().message());
  }
  support::logger(kLogTarget)->info("hwaccel unavailable, using software decode");
  return HwAccel::Off;
}

AVPixelFormat get_format(AVCodecContext* /*ctx*/, const AVPixelFormat* offered) {
  if (offered == nullptr || *offered == AV_PIX_FMT_NONE) {
    return AV_PIX_FMT_NONE;
  }
  for (AVPixelFormat preferred : {AV_PIX_FMT_VAAPI, AV_PIX_FMT_CUDA, AV_PIX_FMT_QSV}) {
    for (const AVPixelFormat* p = offered; *p != AV_PIX_FMT_NONE; ++p) {
      if (*p == preferred) return preferred;
    }
  }
  return offered[0];
}

av::BufferRefPtr device_ref(const AVCodecContext& ctx) {
  if (ctx.hw_device_ctx == nullptr) {
    return nullptr;
  }
  av::BufferRefPtr ref(av_buffer_ref(ctx.hw_device_ctx));
  if (!ref) {
    support::logger(kLogTarget)->warn("av_buffer_ref on hw_device_ctx returned null");
  }
  return ref;
}

}  // namespace hwaccel

}  // namespace tarvane::decoder::video
