#pragma once
// The error of the export writer. Each kind has a fixed display text; the FFmpeg
// error code of Open, Muxer and Encode travels with the value for diagnostics
// but is not shown.

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace tarvane::encoder {

struct EncoderError {
  // The alternatives, in their fixed order.
  enum class Kind {
    Open,         // "failed to open media"
    Muxer,        // "muxer I/O failed"
    Encode,       // "encode failed"
    Unsupported,  // "unsupported: {detail}"
    Decoder,      // the decoder error's own text (detail)
  };

  Kind kind = Kind::Open;
  int av_error = 0;    // FFmpeg's negative error code (Open, Muxer, Encode), else 0
  std::string detail;  // Unsupported text, or the decoder error's display text

  [[nodiscard]] static EncoderError open(int av_error) { return {Kind::Open, av_error, {}}; }
  [[nodiscard]] static EncoderError muxer(int av_error) { return {Kind::Muxer, av_error, {}}; }
  [[nodiscard]] static EncoderError encode(int av_error) { return {Kind::Encode, av_error, {}}; }
  [[nodiscard]] static EncoderError unsupported(std::string text) {
    return {Kind::Unsupported, 0, std::move(text)};
  }
  // Carries a decoder failure met while producing export frames; `text` is that
  // error's display text (tarvane::decoder::DecoderError::message()).
  [[nodiscard]] static EncoderError decoder(std::string text) {
    return {Kind::Decoder, 0, std::move(text)};
  }

  [[nodiscard]] std::string message() const;

  friend bool operator==(const EncoderError&, const EncoderError&) = default;
};

std::ostream& operator<<(std::ostream& out, const EncoderError& error);

}  // namespace tarvane::encoder

template <>
struct fmt::formatter<tarvane::encoder::EncoderError> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const tarvane::encoder::EncoderError& error, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(error.message(), ctx);
  }
};
