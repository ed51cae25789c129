#pragma once
// Pictures of a video at chosen source frames as JPEG files in memory: what is
// shown to a chat model that takes pictures. Each is turned upright and
// fitted to kLookSide on its long side (never enlarged), so it costs the
// model few of its picture tokens and crosses the network small.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <stop_token>
#include <string>

#include "tarvane/analysis/analysis_error.hpp"
#include "tarvane/analysis/small_pictures.hpp"

namespace tarvane::analysis {

inline constexpr std::uint32_t kLookSide = 512;

struct JpegPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string bytes;  // a whole baseline JPEG file (JFIF, YUV 4:2:0)
};

// Receives a frame's position in the request list and its picture, on the
// calling thread.
using JpegSink = std::function<void(std::size_t position, JpegPicture picture)>;

// The picture shown at each source frame (counted at `rate` from the
// stream's start, as clips count them), in any order; a frame past the end
// gives the last picture. Errors: "no video stream found", Open, Demux,
// Decode, "JPEG encoding failed", and stopped() when `stop` is requested
// before the last (pictures delivered stay delivered).
[[nodiscard]] std::expected<void, AnalysisError> jpeg_pictures(const std::filesystem::path& path,
                                                               std::span<const std::int64_t> frames,
                                                               FrameRate rate, const JpegSink& sink,
                                                               const std::stop_token& stop = {});

// One RGBA picture (rows packed) as a JPEG of the same size.
[[nodiscard]] std::expected<std::string, AnalysisError> encode_jpeg(
    std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height);

}  // namespace tarvane::analysis
