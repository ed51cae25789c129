#pragma once
// Every picture of a file's video stream, in order, made small: what the
// analyses that look at the whole of a clip read. The pictures come at the
// filmstrip's size (fitted to 256 × 128, aspect kept), which is all a shot
// change or a measure of shake and detail needs, so a scan costs what
// decoding costs and little more.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "tarvane/analysis/analysis_error.hpp"

namespace tarvane::analysis {

inline constexpr std::uint32_t kSmallPictureWidth = 256;
inline constexpr std::uint32_t kSmallPictureHeight = 128;

// A frame rate or time base (numerator / denominator).
struct FrameRate {
  std::int32_t num = 0;
  std::int32_t den = 1;
  friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

// One picture, 8-bit YUV 4:2:0 at the stream's own matrix and range: `y` is
// width × height, `u` and `v` (width / 2) × (height / 2), rows packed.
struct SmallPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> y;
  std::vector<std::uint8_t> u;
  std::vector<std::uint8_t> v;
  // The source frame it shows, at the stream's frame rate, 0 where the
  // stream starts (as clips count their source frames).
  std::int64_t frame = 0;
};

// Width × height of the small pictures of a source picture of that size:
// fitted inside kSmallPictureWidth × kSmallPictureHeight, never enlarged,
// both sides even and at least 2.
struct SmallSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
[[nodiscard]] SmallSize small_size_for(std::uint32_t width, std::uint32_t height);

class SmallPictureReader {
 public:
  // Opens the best video stream of `path` (through the probe's one safe
  // open) and a software decoder on frame threads. Errors: "path is not
  // valid UTF-8", "no video stream found", "zero video dimensions", Open.
  [[nodiscard]] static std::expected<SmallPictureReader, AnalysisError> open(
      const std::filesystem::path& path);

  SmallPictureReader(SmallPictureReader&&) noexcept;
  SmallPictureReader& operator=(SmallPictureReader&&) noexcept;
  ~SmallPictureReader();

  // The next picture in presentation order, written into `into` (its
  // buffers reused); false at the end of the stream. Demux and Decode
  // errors end the reading.
  [[nodiscard]] std::expected<bool, AnalysisError> next(SmallPicture& into);

  // The stream's frame rate (its average rate; 24/1 when it gives none, as
  // the probe says).
  [[nodiscard]] FrameRate frame_rate() const;
  // The frames the container's length holds at that rate (0 when unknown):
  // what progress is measured against.
  [[nodiscard]] std::int64_t frames_expected() const;
  [[nodiscard]] SmallSize size() const;

 private:
  struct State;
  explicit SmallPictureReader(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace tarvane::analysis
