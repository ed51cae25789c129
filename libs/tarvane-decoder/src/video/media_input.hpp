#pragma once
// Private helpers shared by the video components: opening a file through the
// probe's safe open helper with the decoder's error texts, and reading a
// frame's timestamp.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>

#include "tarvane/decoder/decoder_error.hpp"
#include "tarvane/av/av_ptr.hpp"

namespace tarvane::decoder::video::detail {

using av::BufferRefPtr;
using av::CodecContextPtr;
using av::FormatContextPtr;
using av::FramePtr;
using av::PacketPtr;
using av::SwsContextPtr;

// Initialisation check, UTF-8 check ("path is not valid UTF-8") and the
// local-file open with stream information (Open on failure).
[[nodiscard]] std::expected<FormatContextPtr, DecoderError> open_media(
    const std::filesystem::path& path);

// A decoder context for the stream with its parameters copied (not yet opened).
[[nodiscard]] std::expected<CodecContextPtr, DecoderError> make_codec_context(
    const AVStream& stream);

// best_effort_timestamp, else pts; none when the frame has neither.
[[nodiscard]] std::optional<std::int64_t> frame_timestamp(const AVFrame& frame);

}  // namespace tarvane::decoder::video::detail
