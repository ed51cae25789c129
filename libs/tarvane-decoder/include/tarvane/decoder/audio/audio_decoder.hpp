#pragma once
// Decodes a media file's audio stream into interleaved stereo 32-bit float
// frames (left, right) at a sample rate chosen by the caller, and can be
// positioned at any output frame.
//
// Positions count output frames from the media's start: the first picture of
// its video, as timeline ticks do (the video stream's start time, which is
// well above 0 in MPEG-TS and similar files), or for a file without video
// from the start of the stream's timeline. Audio before that instant lies at
// negative positions.
// Short forward seeks (under 48,001 frames) decode and drop samples without
// touching the demuxer; other seeks go through the demuxer, landing early and
// skipping forward so the next read starts exactly at the target. An MP3
// source seeks by byte offset through an index built on first need.
// Resampled output lies on one grid from the stream's timestamp 0, wherever
// decoding started, so the frames read after a seek are those that reading
// through gives.
//
// A file whose audio streams are all mono (a camera's microphones, one to a
// stream) is heard whole: the other streams are decoded beside the best one
// and mixed into it, each spread over both sides as a mono sound is.
//
// One thread at a time; no locks. Seeks never fail on a rejected demuxer
// seek: decoding goes on from the current position instead.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "tarvane/decoder/audio/mp3_seek_index.hpp"
#include "tarvane/decoder/decoder_error.hpp"

namespace tarvane::decoder::audio {

class AudioDecoder {
 public:
  // Opens the best audio stream of `path` (a local file). Fails with
  // "zero output sample rate", "no audio stream found", "audio stream reports
  // zero sample rate", or Open/Decode errors.
  [[nodiscard]] static std::expected<AudioDecoder, DecoderError> open(const std::filesystem::path& path,
                                                                      std::uint32_t output_rate);

  // Opens `path` as `open` does, through `previous`'s demuxer when `previous`
  // reads the same path: the file is not opened and probed again (probing a
  // file with video decodes several of its pictures). The codec and the
  // resampler are made anew and the first seek goes through the demuxer, as
  // for a decoder just opened, so every frame read is the same. Otherwise
  // `previous` is closed first. Either way `previous` is used up.
  [[nodiscard]] static std::expected<AudioDecoder, DecoderError> open_after(AudioDecoder previous,
                                                                            const std::filesystem::path& path,
                                                                            std::uint32_t output_rate);

  AudioDecoder(AudioDecoder&&) noexcept;
  AudioDecoder& operator=(AudioDecoder&&) noexcept;
  ~AudioDecoder();

  // Fills `buffer` with whole stereo frames from the current position and
  // returns how many frames were written (at most buffer.size() / 2). 0 means
  // the end of the stream (and stays 0 until a seek); a buffer of fewer than
  // two floats gets nothing.
  [[nodiscard]] std::expected<std::size_t, DecoderError> read(std::span<float> buffer);

  // Positions the decoder so the next read starts at output frame `target`
  // (negative counts as 0). When the stream starts after the target, reading
  // starts at the stream's first frame; see position().
  [[nodiscard]] std::expected<void, DecoderError> seek(std::int64_t target);

  // Output frame of the next unread frame; unknown right after open and after
  // a demuxer seek until the first frame is decoded.
  [[nodiscard]] std::optional<std::int64_t> position() const;

  [[nodiscard]] std::uint32_t output_rate() const;
  // The path the decoder was opened on.
  [[nodiscard]] const std::filesystem::path& path() const;

 private:
  struct State;
  explicit AudioDecoder(std::unique_ptr<State> state);
  // Opens the stream `stream_index` (the best one when negative) alone,
  // through `previous`'s demuxer when it reads the same stream of `path`.
  [[nodiscard]] static std::expected<AudioDecoder, DecoderError> open_stream(
      const std::filesystem::path& path, std::uint32_t output_rate, std::unique_ptr<State> previous,
      int stream_index);
  // The best stream with its companions, reusing `previous`'s where it can.
  [[nodiscard]] static std::expected<AudioDecoder, DecoderError> open_with(
      const std::filesystem::path& path, std::uint32_t output_rate, AudioDecoder* previous);
  // `read` of this decoder's own stream alone.
  [[nodiscard]] std::expected<std::size_t, DecoderError> read_own(std::span<float> buffer);
  std::unique_ptr<State> state_;
  // The other mono streams of the file, mixed into this one's frames.
  std::vector<AudioDecoder> companions_;
  std::vector<float> companion_frames_;
};

}  // namespace tarvane::decoder::audio
