#pragma once
// Byte positions of an MP3 stream's frames, for exact seeking: MP3 files often
// seek imprecisely by timestamp, so the audio decoder jumps to a frame's byte
// offset and decodes forward from there.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <vector>

#include "tarvane/decoder/decoder_error.hpp"

namespace tarvane::decoder::audio {

struct Mp3SeekIndex {
  struct Entry {
    std::int64_t pts = 0;   // stream time base
    std::int64_t byte = 0;  // offset of the packet in the file
    bool operator==(const Entry&) const = default;
  };
  // Sorted by pts, pts unique.
  std::vector<Entry> entries;
};

// Reads every packet of the file's best audio stream and records where each
// frame starts. Fails with "stream is not MP3" for other codecs and "no
// byte-positioned MP3 frames found" when no packet carries a byte position.
[[nodiscard]] std::expected<Mp3SeekIndex, DecoderError> build_mp3_index(const std::filesystem::path& path);

}  // namespace tarvane::decoder::audio
