#pragma once
// Exact blocks of a clip's source audio for the mixers: a decoded segment of a
// media file, optionally reversed, and the same with speech noise reduction.
//
// Buffers are interleaved stereo 32-bit float frames at the caller's rate;
// frame positions and counts are in frames of that rate. Each call builds its
// own decoder and suppressor, so calls may run on any thread at once.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <vector>

#include "tarvane/decoder/decoder_error.hpp"

namespace tarvane::decoder::audio {

// Longest segment rendered into memory at once: three hours of audio at the
// requested rate, counted at no more than 48 kHz so the buffer never passes
// about 4 GiB. A longer request (a corrupt or absurd clip length) is refused
// with "audio segment too long: {} frames" instead of being allocated.
inline constexpr std::int64_t kMaxSegmentSeconds = 3 * 60 * 60;
inline constexpr std::uint32_t kMaxSegmentRate = 48'000;

// The frame limit above for `rate`.
[[nodiscard]] std::int64_t max_segment_frames(std::uint32_t rate);

// Checks a frame count against kMaxSegmentSeconds at `rate` and allocates
// `frames` frames of silence; the only way the renderers size a buffer.
[[nodiscard]] std::expected<std::vector<float>, DecoderError> allocate_segment(std::int64_t frames,
                                                                              std::uint32_t rate);

// `count` frames (negative as 0) of the source starting at output frame
// `start`: source frame start + k lands at output frame k; what the file does
// not have (before its first frame or past its end) is silence. With
// `reverse`, the frames come out last first (each keeps its left and right).
[[nodiscard]] std::expected<std::vector<float>, DecoderError> render_segment(
    const std::filesystem::path& path, std::uint32_t rate, std::int64_t start, std::int64_t count,
    bool reverse);

// render_segment of `source_count` frames with speech noise reduction (at
// 48 kHz directly, at any other rate through a 48 kHz round trip), padded
// with silence to at least `output_count` frames (a longer result is not
// cut). Either count below 1 gives `output_count` frames of silence without
// opening the file.
[[nodiscard]] std::expected<std::vector<float>, DecoderError> render_denoised_segment(
    const std::filesystem::path& path, std::uint32_t rate, std::int64_t start, std::int64_t source_count,
    std::int64_t output_count, bool reverse);

}  // namespace tarvane::decoder::audio
