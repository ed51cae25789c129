#pragma once
// What an export is opened with.

#include <cstdint>
#include <optional>

namespace tarvane::encoder {

// The samples of one AAC frame: the sound of an export is encoded in frames
// of this many samples from its start.
inline constexpr std::int64_t kAudioFrameSamples = 1024;

// Every export starts a keyframe on each whole multiple of this many seconds
// of the whole timeline, pieces as whole exports: a piece cut on that grid is
// then encoded at its ends as the whole export is there.
inline constexpr std::int64_t kKeyframeSeconds = 2;

struct EncoderSettings {
  // Write an AAC stereo track.
  bool audio = false;
  // Audio sample rate in Hz (the engine always uses 48,000); read only when `audio` is set.
  std::uint32_t sample_rate = 48'000;
  // Where the first sample written lies against the first picture, in
  // samples (0 or less). A piece of a longer export starts its sound a little
  // before its first picture, so that the piece before can be joined to it
  // without a seam; the container's edit list hides what lies before.
  std::int64_t audio_start = 0;
  // Video bit rate in bits per second, used by every H.264 encoder but libx264.
  std::uint64_t bit_rate = 0;
  // Output frame size: non-zero and even.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Frame rate fps_num / fps_den; both at least 1.
  std::int32_t fps_num = 0;
  std::int32_t fps_den = 0;
  // Try the hardware H.264 encoders before the software ones.
  bool prefer_hardware = false;
  // Constant rate factor, used by libx264 only.
  std::uint8_t crf = 18;
  // A piece of a longer export: its output frames [first, end) of `total`,
  // noted in the movie for the join to check the pieces' order.
  struct Piece {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    std::uint64_t total = 0;
    // Pictures handed to the encoder before `first` and from `end` on, never
    // written: with the pictures the whole export has around its ends, the
    // piece's first and last pictures are encoded as the whole's are.
    std::uint64_t context_before = 0;
    std::uint64_t context_after = 0;
  };
  std::optional<Piece> piece;
};

// The same settings under the name the export loop uses for them.
using ExportEncoderSettings = EncoderSettings;

}  // namespace tarvane::encoder
