#pragma once
// Audio read in order, a piece at a time: how a long clip's rendered audio is
// made without holding all of it in memory. Each stage of a rendering (the
// decoded segment, the time-stretch, the noise suppressor) reads the stage
// before it as a stream and keeps its own state from piece to piece, so the
// pieces join up exactly as one render of the whole would.
//
// Buffers are interleaved stereo 32-bit float frames at the stream's rate.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "tarvane/decoder/decoder_error.hpp"

namespace tarvane::decoder::audio {

class FrameStream {
 public:
  virtual ~FrameStream() = default;
  // Fills `out` with the next out.size() / 2 frames; frames past the stream's
  // end are silence.
  [[nodiscard]] virtual std::expected<void, DecoderError> read(std::span<float> out) = 0;
};

using FrameStreamPtr = std::unique_ptr<FrameStream>;

// Opens a stream at its start (a constant-speed stretcher reads its input
// twice: once to study it, once to play it).
using FrameStreamFactory = std::function<std::expected<FrameStreamPtr, DecoderError>()>;

// The frames of a buffer (not copied: it must outlive the stream), then silence.
[[nodiscard]] FrameStreamPtr buffer_stream(std::span<const float> frames);

// The frames of render_segment (path, rate, start, count, reverse), read in
// order. Forwards the file is decoded as it is read; reversed, it is decoded a
// few seconds at a time from the segment's end.
[[nodiscard]] std::expected<FrameStreamPtr, DecoderError> open_segment_stream(
    const std::filesystem::path& path, std::uint32_t rate, std::int64_t start, std::int64_t count,
    bool reverse);

}  // namespace tarvane::decoder::audio
