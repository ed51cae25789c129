#pragma once
// What a piece of a multicam clip carries: the angles of the whole clip,
// the one the piece shows and the one heard.

#include <cstdint>
#include <vector>

#include "tarvane/models/ids.hpp"
#include "tarvane/models/rational_time.hpp"

namespace tarvane::models {

// One camera of a multicam clip: its file and the source time it shows at
// the clip's origin (at the file's rate; negative when the file starts
// later), which lines every angle up with every other.
struct MulticamAngle {
  MediaId media;
  RationalTime origin;
  friend bool operator==(const MulticamAngle&, const MulticamAngle&) = default;
};

// Held by each piece of a multicam clip. The pieces of one clip share the
// group number and the angles; a piece's content is its angle's file, so
// pictures, trims and rolls work on it as on any clip.
struct Multicam {
  std::uint64_t group = 0;
  std::vector<MulticamAngle> angles;  // at most kMaxMulticamAngles
  std::uint32_t angle = 0;            // the one shown, an index into angles
  std::uint32_t audio_angle = 0;      // the one heard over the whole clip
  friend bool operator==(const Multicam&, const Multicam&) = default;
};

inline constexpr std::size_t kMaxMulticamAngles = 9;

}  // namespace tarvane::models
