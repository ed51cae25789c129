#pragma once
// A transition at the cut between two abutting clips of one track.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tarvane/models/ids.hpp"

namespace tarvane::models {

struct Transition {
  ClipId left;   // the clip before the cut; identifies the transition
  ClipId right;  // the clip abutting `left` when the transition was made
  std::string transition_id;
  std::int64_t duration = 24;  // ticks of the timeline rate

  friend bool operator==(const Transition&, const Transition&) = default;
};

// Every track's transitions, in timeline track order (undo information).
using TransitionsSnapshot = std::vector<std::pair<TrackId, std::vector<Transition>>>;

}  // namespace tarvane::models
