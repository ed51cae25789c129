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
    // "the file is cut short ({detail})": its index lists pictures or sound
    // beyond its last byte, as in a copy or a download that stopped early.
    CutShort,
    // "{detail}", a whole reason in the user's words ("Tarvane doesn't open
    // animated WebP pictures").
    Refused,
  };

  [[nodiscard]] static ProbeError open(int av_error) { return {Kind::Open, av_error, {}}; }
  [[nodiscard]] static ProbeError unsupported(std::string detail) {
    return {Kind::Unsupported, 0, std::move(detail)};
  }
  [[nodiscard]] static ProbeError invalid_path() { return {Kind::InvalidPath, 0, {}}; }
  // `readable_seconds`: where what the file holds ends, from its start.
  [[nodiscard]] static ProbeError cut_short(std::string detail, double readable_seconds) {
    ProbeError error{Kind::CutShort, 0, std::move(detail)};
    error.readable_seconds_ = readable_seconds;
    return error;
  }
  [[nodiscard]] static ProbeError refused(std::string reason) {
    return {Kind::Refused, 0, std::move(reason)};
  }

  [[nodiscard]] Kind kind() const { return kind_; }
  // FFmpeg's negative error code for `Open`, 0 otherwise.
  [[nodiscard]] int av_error() const { return av_error_; }
  // The text of `Unsupported`, `CutShort` and `Refused`, empty otherwise.
  [[nodiscard]] const std::string& detail() const { return detail_; }
  // Of `CutShort`, the seconds from the file's start that can be read; 0 otherwise.
  [[nodiscard]] double readable_seconds() const { return readable_seconds_; }
  // The fixed display text.
  [[nodiscard]] std::string message() const;

  friend bool operator==(const ProbeError&, const ProbeError&) = default;

 private:
  ProbeError(Kind kind, int av_error, std::string detail)
      : kind_(kind), av_error_(av_error), detail_(std::move(detail)) {}

  Kind kind_;
  int av_error_;
  std::string detail_;
  double readable_seconds_ = 0;
};

}  // namespace tarvane::probe
