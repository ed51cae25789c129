/*
 * Derives one threshold from the whole recording, then scans the levels once, keeping each run of
 * quiet frames that lasts long enough.
 */
#include "tarvane/analysis/pauses.hpp"

#include <algorithm>

#include "tarvane/analysis/sound_level.hpp"

namespace tarvane::analysis {

float quiet_threshold(std::span<const float> levels, const PauseRules& rules) {
  if (levels.empty()) return rules.floor_db;
  std::vector<float> sorted(levels.begin(), levels.end());
  const std::size_t at = std::min(sorted.size() - 1, sorted.size() * 95 / 100);
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
  // A speech level of -20 dB gives -50; one of 0 dB gives -30, held down to -35.
  return std::min(rules.floor_db, sorted[at] - rules.quiet_db);
}

std::vector<Pause> find_pauses(std::span<const float> levels, const PauseRules& rules) {
  std::vector<Pause> out;
  const float threshold = quiet_threshold(levels, rules);
  std::size_t run_start = 0;
  bool in_run = false;
  // `end` is the first frame past the run, so 60 frames make exactly 600 ms, which passes the
  // default minimum.
  const auto close_run = [&](std::size_t end) {
    const std::int64_t start_us = static_cast<std::int64_t>(run_start) * kLevelFrameUs;
    const std::int64_t end_us = static_cast<std::int64_t>(end) * kLevelFrameUs;
    if (end_us - start_us >= rules.min_pause_us) out.push_back({start_us, end_us});
  };
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Strictly below: levels all at -120 give a threshold of -150 and no pause.
    const bool quiet = levels[i] < threshold;
    if (quiet && !in_run) {
      run_start = i;
      in_run = true;
    } else if (!quiet && in_run) {
      close_run(i);
      in_run = false;
    }
  }
  // No loud frame follows to close a run that reaches the end.
  if (in_run) close_run(levels.size());
  return out;
}

}  // namespace tarvane::analysis
