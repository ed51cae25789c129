#pragma once
// Export of a whole timeline into an MP4 file: every output frame resolved and
// composited at the full canvas size, converted to YUV 4:2:0, encoded as
// H.264, with the matching 48 kHz stereo audio as AAC when any clip is
// audible. Pictures and sound are made a few frames ahead on threads of their
// own (export_frames.hpp). Progress is reported before the first frame and
// after every frame; a callback that answers false cancels.
//
// The movie goes to a temporary file beside the destination and replaces
// the destination only when it is finished: a cancelled or failed export
// removes that temporary file and leaves a file already at the destination
// as it was.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "composite.hpp"
#include "export_frames.hpp"
#include "tarvane/compositor/compositor.hpp"
#include "tarvane/compositor/yuv420_planes.hpp"
#include "tarvane/encoder/encoder_settings.hpp"
#include "tarvane/engine/export_settings.hpp"
#include "tarvane/engine/outcome.hpp"

namespace tarvane::engine {

// Output frames beyond this are refused ("timeline is too long to export"): a
// corrupt duration must not start a job that never ends. Two billion frames
// are more than a year at 60 fps.
inline constexpr std::uint64_t kMaxExportFrames = std::uint64_t{1} << 31;
// The most audio mixed and written in one piece (one second at 48 kHz), so a
// long output frame period never sizes a buffer from the frame rate.
inline constexpr std::int64_t kMaxAudioChunkFrames = 48'000;

// The encoder settings of an export (`audio` still false): size from the
// canvas or the requested height (even, at least 2), frame rate, bit rate
// (0.15 bit per pixel and frame, at least 2 Mbit/s), CRF (default 18).
// Errors: "export: invalid timeline frame rate", "export: invalid export frame rate".
[[nodiscard]] EngineResult<encoder::EncoderSettings> resolve_export_settings(
    const models::Project& project, const ExportSettings& settings);

// The frame loop, on resources the caller owns: the pool, and the device
// (lent, or opened for the first frame that needs compositing).
[[nodiscard]] EngineResult<ExportStats> export_timeline(const models::Project& project, DecoderPool& pool,
                                                        ExportDevice& device, const std::filesystem::path& path,
                                                        bool legacy_cpu_path, const ExportSettings& settings,
                                                        const ExportProgress& progress);

}  // namespace tarvane::engine
