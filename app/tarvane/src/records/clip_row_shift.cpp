// shift_clip_row: a clip row moved with its clip.

#include "records/clip_row_shift.hpp"

#include <algorithm>
#include <limits>

namespace tarvane::ui {

bool shift_clip_row(ClipInfo& info, std::int64_t delta) {
  constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
  // A tick strictly inside the range was not saturated, nor is it moved.
  const auto exact = [&](std::int64_t tick) {
    return tick > low && tick < high && tick + delta > low && tick + delta < high;
  };
  const auto keys_exact = [&](const std::vector<KeyframeRow>& keys) {
    return std::ranges::all_of(keys, [&](const KeyframeRow& k) { return exact(k.tick); });
  };
  const std::int64_t end = static_cast<std::int64_t>(info.start) + info.duration;
  if (!exact(info.start) || !exact(end) || !std::ranges::all_of(info.beats, exact) ||
      !std::ranges::all_of(info.shot_changes, exact) || !keys_exact(info.kf_position) ||
      !keys_exact(info.kf_anchor) || !keys_exact(info.kf_scale) || !keys_exact(info.kf_rotation) ||
      !keys_exact(info.kf_opacity) || !keys_exact(info.kf_volume) || !keys_exact(info.kf_own_volume))
    return false;
  const auto moved = [delta](std::int32_t& tick) { tick = static_cast<std::int32_t>(tick + delta); };
  moved(info.start);
  std::ranges::for_each(info.beats, moved);
  std::ranges::for_each(info.shot_changes, moved);
  for (auto* keys : {&info.kf_position, &info.kf_anchor, &info.kf_scale, &info.kf_rotation, &info.kf_opacity,
                     &info.kf_volume, &info.kf_own_volume})
    for (KeyframeRow& k : *keys) moved(k.tick);
  return true;
}

}  // namespace tarvane::ui
