#pragma once
// The hardware decoding choice given to `VideoDecoder::open`, and the kind in
// use after the open.

#include <string_view>

namespace tarvane::decoder::video {

enum class HwAccel {
  // Try VAAPI, then CUDA, then QSV; decode in software when none opens.
  Auto,
  // Software decoding; no device is created.
  Off,
  Software = Off,
  // One named device; the open fails when it cannot be created (no fallback).
  Vaapi,         // "vaapi"
  VideoToolbox,  // "videotoolbox"
  Nvdec,         // "nvdec" (CUDA)
  Qsv,           // "qsv"
  D3d11va,       // "d3d11va" (not available on this platform's FFmpeg build)
};

// The backend name of a named device; empty for Auto and Off.
[[nodiscard]] std::string_view backend_name(HwAccel accel);

}  // namespace tarvane::decoder::video
