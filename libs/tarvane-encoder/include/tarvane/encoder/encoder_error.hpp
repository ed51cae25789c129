#pragma once
// The error of the export writer. Each kind has a fixed display text; the FFmpeg
// error code of Open, Muxer and Encode travels with the value for diagnostics
// but is not shown. A failure of the system while the output file is created,
// written or put in place names the destination and the system's reason.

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
    Write,        // "cannot write {detail}: {reason, or the system's}"
    DiskFull,     // "no space left on the device while writing {detail}"
    Refused,      // a refusal of what the user asked, told in words: {detail}
  };

  Kind kind = Kind::Open;
  int av_error = 0;  // FFmpeg's negative error code (Open, Muxer, Encode, Write, DiskFull), else 0
  // Unsupported or Refused text, the decoder error's display text, or the destination.
  std::string detail;
  // Write: why, in words, where the system's would mislead ("No such file or
  // directory" of a movie not yet made, whose folder is missing); else empty.
  std::string reason;

  [[nodiscard]] static EncoderError open(int av_error) { return {Kind::Open, av_error, {}}; }
  [[nodiscard]] static EncoderError muxer(int av_error) { return {Kind::Muxer, av_error, {}}; }
  [[nodiscard]] static EncoderError encode(int av_error) { return {Kind::Encode, av_error, {}}; }
  [[nodiscard]] static EncoderError unsupported(std::string text) {
    return {Kind::Unsupported, 0, std::move(text)};
  }
  // What the user gave cannot be done, said in the user's words (a join of
  // pieces that do not fit together, say).
  [[nodiscard]] static EncoderError refused(std::string text) {
    return {Kind::Refused, 0, std::move(text)};
  }
  // Carries a decoder failure met while producing export frames; `text` is that
  // error's display text (tarvane::decoder::DecoderError::message()).
  [[nodiscard]] static EncoderError decoder(std::string text) {
    return {Kind::Decoder, 0, std::move(text)};
  }

  // The system refused to create, write or replace `destination`
  // (`av_error` is AVERROR of its errno): DiskFull for a full disk or quota,
  // else Write with the system's reason, or for a folder of its path that is
  // missing or is a file, that folder named ("the folder /films/cuts does not
  // exist", "/films/notes is a file, not a folder").
  [[nodiscard]] static EncoderError write(int av_error, std::string destination);
  // True when an FFmpeg error code carries an errno of the system.
  [[nodiscard]] static bool is_system_error(int av_error);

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
