#include "tarvane/models/clip_shots.hpp"

#include <algorithm>

namespace tarvane::models {

std::vector<std::int64_t> shot_change_ticks(const Clip& clip, Rational frame_rate,
                                            std::span<const std::int64_t> change_frames) {
  std::vector<std::int64_t> out;
  if (clip.content.media() == nullptr || clip.timeline.duration.value < 2) return out;
  const Rational rate = clip.timeline.start.rate;
  const std::int64_t start = clip.timeline.start.value;
  const std::int64_t end = clip.timeline.end_value();
  const auto frame_at = [&](std::int64_t tick) -> std::int64_t {
    auto frame = clip.source_time_at(RationalTime{tick, rate}, frame_rate);
    return frame && *frame ? (*frame)->value : 0;
  };
  // Whether the picture at `tick` is of the shot starting at `change` or
  // later (forward), or before it (reversed): false up to some tick, true
  // after, as the source frame moves one way only.
  for (const std::int64_t change : change_frames) {
    const auto past = [&](std::int64_t tick) {
      return clip.reversed ? frame_at(tick) < change : frame_at(tick) >= change;
    };
    if (past(start) || !past(end - 1)) continue;
    std::int64_t low = start;     // not past
    std::int64_t high = end - 1;  // past
    while (high - low > 1) {
      const std::int64_t middle = low + (high - low) / 2;
      (past(middle) ? high : low) = middle;
    }
    out.push_back(high);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::int64_t> shot_changes(const std::vector<Shot>& shots) {
  std::vector<std::int64_t> out;
  for (std::size_t i = 1; i < shots.size(); ++i) out.push_back(shots[i].start);
  return out;
}

}  // namespace tarvane::models
