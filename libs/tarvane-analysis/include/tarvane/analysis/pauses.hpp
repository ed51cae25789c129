#pragma once
// Pauses in speech, found from the sound level alone: a run of 10 ms frames
// all quieter than a threshold, at least as long as asked.
//
//   level  ▁▇▇█▇▁▁▁▁▁▁▁▁▇█▇▆▁▁▇█
//                ├─pause──┤        a pause: every frame below the threshold
//                                  for min_pause or more
//
// Times are microseconds from the first sample. The threshold follows the
// recording: `quiet_db` below the level most of its speech reaches (the 95th
// percentile of the levels), but never above `floor_db`, so a quiet room
// tone under loud speech is a pause and a level recording with no pause
// finds none.
//
// Pure computation on memory; safe on any thread.

#include <cstdint>
#include <span>
#include <vector>

namespace tarvane::analysis {

struct Pause {
  std::int64_t start_us = 0;
  std::int64_t end_us = 0;
  friend bool operator==(const Pause&, const Pause&) = default;
};

struct PauseRules {
  std::int64_t min_pause_us = 600'000;
  float quiet_db = 30.0f;   // below the speech's level
  float floor_db = -35.0f;  // the highest a threshold may be
};

// The level under which a frame counts as quiet for `levels` (sound_levels).
[[nodiscard]] float quiet_threshold(std::span<const float> levels, const PauseRules& rules = {});

// The pauses of `levels` in time order. A pause that runs to the start or
// the end of the recording counts as well.
[[nodiscard]] std::vector<Pause> find_pauses(std::span<const float> levels, const PauseRules& rules = {});

}  // namespace tarvane::analysis
