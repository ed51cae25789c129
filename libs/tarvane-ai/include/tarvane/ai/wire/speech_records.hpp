#pragma once
// Argument records of the edit tools that work from what the footage says:
// cutting spans of a clip by time, captions from the words heard, and the
// pauses of the sound taken out. Same conventions as timeline_records.hpp.

#include <cstdint>
#include <optional>
#include <vector>

namespace tarvane::ai::wire {

// A span of the timeline, in seconds.
struct TimeSpan {
  double start = 0;
  double end = 0;
  bool operator==(const TimeSpan&) const = default;
};

struct RemoveRanges {  // remove_ranges
  std::uint64_t clip = 0;
  std::vector<TimeSpan> ranges;
  bool operator==(const RemoveRanges&) const = default;
};

struct AddCaptions {                                // add_captions
  std::optional<std::vector<std::uint64_t>> clips;  // empty or absent: the whole timeline
  bool operator==(const AddCaptions&) const = default;
};

struct RemovePauses {                               // remove_pauses
  std::optional<std::vector<std::uint64_t>> clips;  // absent: every clip with sound
  std::optional<double> min_pause;                  // seconds; 0.6 when absent
  std::optional<double> margin;                     // seconds; 0.1 when absent
  bool operator==(const RemovePauses&) const = default;
};

}  // namespace tarvane::ai::wire
