#pragma once
// The one error type of the analysis library. Each kind has a fixed display
// text; the FFmpeg error code carried by Open, Demux and Decode travels with
// the value for diagnostics but is never shown.

#include <string>
#include <utility>

namespace tarvane::analysis {

struct AnalysisError {
  enum class Kind {
    Open,         // "failed to open media"
    Demux,        // "demuxer read failed"
    Decode,       // "decode failed"
    Unsupported,  // "unsupported: {detail}"
    Stopped,      // "stopped before the end" (the caller asked it to stop)
  };

  Kind kind = Kind::Open;
  int av_error = 0;    // FFmpeg's negative error code (Open, Demux, Decode), else 0
  std::string detail;  // Unsupported text, else empty

  [[nodiscard]] static AnalysisError open(int av_error) { return {Kind::Open, av_error, {}}; }
  [[nodiscard]] static AnalysisError demux(int av_error) { return {Kind::Demux, av_error, {}}; }
  [[nodiscard]] static AnalysisError decode(int av_error) { return {Kind::Decode, av_error, {}}; }
  [[nodiscard]] static AnalysisError unsupported(std::string text) {
    return {Kind::Unsupported, 0, std::move(text)};
  }
  [[nodiscard]] static AnalysisError stopped() { return {Kind::Stopped, 0, {}}; }

  // The fixed display text.
  [[nodiscard]] std::string message() const;

  friend bool operator==(const AnalysisError&, const AnalysisError&) = default;
};

}  // namespace tarvane::analysis
