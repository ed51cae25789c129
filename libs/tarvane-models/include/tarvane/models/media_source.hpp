#pragma once
// One imported file of the media pool.

#include <cstdint>
#include <filesystem>

#include "tarvane/models/ids.hpp"
#include "tarvane/models/media_analysis.hpp"
#include "tarvane/models/rational.hpp"
#include "tarvane/models/rational_time.hpp"

namespace tarvane::models {

// A still image has frame_rate 1000/1, duration 5000 ticks at 1000/1,
// has_audio false, is_image true.
struct MediaSource {
  MediaId id;
  std::filesystem::path path;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Rational frame_rate{1, 1};  // source ranges of clips count in it
  RationalTime duration;      // at frame_rate
  bool has_audio = false;
  bool is_image = false;
  // What was learnt from the file (words, shots); none for most items.
  AnalysisRef analysis;

  friend bool operator==(const MediaSource&, const MediaSource&) = default;
};

}  // namespace tarvane::models
