#pragma once
// The one error type of the decoder library (video, still images, keyframe
// index, scaling and every audio component). Each kind has a fixed display
// text; the FFmpeg error code carried by Open, Demux and Decode travels with
// the value for diagnostics but is never shown.

#include <string>
#include <utility>

namespace tarvane::decoder {

struct DecoderError {
  enum class Kind {
    Open,                 // "failed to open media"
    Demux,                // "demuxer read failed"
    Decode,               // "decode failed"
    Unsupported,          // "unsupported: {detail}"
    HardwareUnavailable,  // "hardware acceleration unavailable: {detail}" (backend name)
    Stopped,              // "stopped before the end" (the caller asked it to stop)
  };

  Kind kind = Kind::Open;
  int av_error = 0;    // FFmpeg's negative error code (Open, Demux, Decode), else 0
  std::string detail;  // Unsupported text or backend name, else empty

  [[nodiscard]] static DecoderError open(int av_error) { return {Kind::Open, av_error, {}}; }
  [[nodiscard]] static DecoderError demux(int av_error) { return {Kind::Demux, av_error, {}}; }
  [[nodiscard]] static DecoderError decode(int av_error) { return {Kind::Decode, av_error, {}}; }
  [[nodiscard]] static DecoderError unsupported(std::string text) {
    return {Kind::Unsupported, 0, std::move(text)};
  }
  [[nodiscard]] static DecoderError hardware_unavailable(std::string backend) {
    return {Kind::HardwareUnavailable, 0, std::move(backend)};
  }
  [[nodiscard]] static DecoderError stopped() { return {Kind::Stopped, 0, {}}; }

  // The fixed display text.
  [[nodiscard]] std::string message() const;

  friend bool operator==(const DecoderError&, const DecoderError&) = default;
};

}  // namespace tarvane::decoder
