#pragma once
// Writes an exported movie: H.264 video from planar YUV 4:2:0 frames and,
// optionally, AAC stereo audio from interleaved 32-bit floats, muxed into the
// output file (the container follows the file name: MP4 for ".mp4").
//
// The output is always a local file: the path is opened as "file:" + its
// absolute form with the protocol whitelist "file", and containers that manage
// their own files (segmenters, image sequences, playlists) are refused.
//
// The movie is written to a hidden temporary file beside the destination
// (support::sibling_temporary) and renamed over the destination only when
// finish() has written all of it: until then a file already at the
// destination stays as it was, byte for byte.
//
// Whatever the system refuses on the output side (creating the file in its
// folder, writing it, a full disk, putting it in place) is a Write or
// DiskFull error naming the destination.
//
// Lifecycle: open -> any interleaving of write_video / write_audio -> finish.
// An exporter dropped without finish(), abandoned, or whose finish() fails
// removes its temporary file and leaves the destination alone.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>

#include "tarvane/encoder/encoder_error.hpp"
#include "tarvane/encoder/encoder_settings.hpp"
#include "tarvane/encoder/export_stats.hpp"

namespace tarvane::encoder {

class Exporter {
 public:
  // Refuses zero or odd sizes ("export dimensions must be non-zero and even"), a
  // non-positive frame rate ("export frame rate must be positive") and an
  // existing destination this user may not write (a Write error); opens the
  // output with an H.264 stream (time base 1/fps, limited colour range) and, when
  // `settings.audio` is set, an AAC stereo stream at 192,000 bit/s.
  [[nodiscard]] static std::expected<Exporter, EncoderError> open(const std::filesystem::path& path,
                                                                  const EncoderSettings& settings);

  Exporter(Exporter&&) noexcept;
  Exporter& operator=(Exporter&&) noexcept;
  Exporter(const Exporter&) = delete;
  Exporter& operator=(const Exporter&) = delete;
  ~Exporter();

  // One frame of `width` x `height`: Y holds width*height bytes, U and V
  // (width/2)*(height/2) each, rows tightly packed. A frame of another size than the
  // output's is scaled. Anything else is "yuv plane sizes mismatch for {w}x{h}".
  [[nodiscard]] std::expected<void, EncoderError> write_video(std::uint32_t width,
                                                              std::uint32_t height,
                                                              std::span<const std::uint8_t> y,
                                                              std::span<const std::uint8_t> u,
                                                              std::span<const std::uint8_t> v);
  // The same, read in place instead of copied first: the planes stay as they
  // are while `owner` lives, and the encoder holds on to `owner` until it is
  // done with them (it copies what it keeps into pictures of its own).
  [[nodiscard]] std::expected<void, EncoderError> write_video(std::uint32_t width,
                                                              std::uint32_t height,
                                                              std::span<const std::uint8_t> y,
                                                              std::span<const std::uint8_t> u,
                                                              std::span<const std::uint8_t> v,
                                                              std::shared_ptr<const void> owner);

  // Interleaved stereo samples (left, right, ...); buffered so the encoder always
  // gets whole frames but the last.
  [[nodiscard]] std::expected<void, EncoderError> write_audio(std::span<const float> samples);

  // Flushes both encoders, writes the trailer and renames the finished file
  // over the destination (keeping a replaced file's permissions), then
  // releases everything (whether it succeeded or not). A second call returns
  // the same stats and writes nothing.
  [[nodiscard]] std::expected<ExportStats, EncoderError> finish();

  // Stops an unfinished export: closes and removes the temporary file.
  // Does nothing after finish().
  void abandon() noexcept;

  [[nodiscard]] const std::filesystem::path& path() const;
  // Name of the H.264 encoder in use (for example "libx264").
  [[nodiscard]] const char* video_encoder_name() const;

  struct Impl;

 private:
  explicit Exporter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarvane::encoder
