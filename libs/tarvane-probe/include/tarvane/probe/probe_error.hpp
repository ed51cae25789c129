#pragma once
// The error of `probe`. Each kind has a fixed display text; `Open` keeps the
// FFmpeg error code for logs and diagnostics without showing it.

#include <string>

namespace tarvane::probe {

class ProbeError {
 public:
  enum class Kind {
    Open,         // "failed to open media"
    Unsupported,  // "unsupported: {detail}"
    InvalidPath,  // "path is not valid UTF-8"
    // "{detail}", a whole reason in the user's words ("Tarvane doesn't open
    // animated WebP pictures").
    Refused,
  };

  [[nodiscard]] static ProbeError open(int av_error) { return {Kind::Open, av_error, {}}; }
  [[nodiscard]] static ProbeError unsupported(std::string detail) {
    return {Kind::Unsupported, 0, std::move(detail)};
  }
  [[nodiscard]] static ProbeError invalid_path() { return {Kind::InvalidPath, 0, {}}; }
  [[nodiscard]] static ProbeError refused(std::string reason) {
    return {Kind::Refused, 0, std::move(reason)};
  }

  [[nodiscard]] Kind kind() const { return kind_; }
  // FFmpeg's negative error code for `Open`, 0 otherwise.
  [[nodiscard]] int av_error() const { return av_error_; }
  // The text of `Unsupported` and `Refused`, empty otherwise.
  [[nodiscard]] const std::string& detail() const { return detail_; }
  // The fixed display text.
  [[nodiscard]] std::string message() const;

  friend bool operator==(const ProbeError&, const ProbeError&) = default;

 private:
  ProbeError(Kind kind, int av_error, std::string detail)
      : kind_(kind), av_error_(av_error), detail_(std::move(detail)) {}

  Kind kind_;
  int av_error_;
  std::string detail_;
};

}  // namespace tarvane::probe
