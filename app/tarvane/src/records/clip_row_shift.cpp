// shift_clip_row: a clip row moved with its clip.

#include "records/clip_row_shift.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace tarvane::ui {

bool shift_clip_row(ClipInfo& info, std::int64_t delta) {
  constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
  // A tick strictly inside the range was not saturated, nor is it moved.
  const auto exact = [&](std::int64_t tick) {
    return tick > low && tick < high && tick + delta > low && tick + delta < high;
  };
  const std::int64_t end = static_cast<std::int64_t>(info.start) + info.duration;
  if (!exact(info.start) || !exact(end)) return false;
  const auto moved = [delta](std::int32_t& tick) { tick = static_cast<std::int32_t>(tick + delta); };
  const std::array<std::vector<KeyframeRow>*, 7> keys{&info.kf_position, &info.kf_anchor, &info.kf_scale,
                                                       &info.kf_rotation, &info.kf_opacity, &info.kf_volume,
                                                       &info.kf_own_volume};
  // Most rows of a ripple hold no marks and no keys: their start is all
  // that moves.
  const bool marked = !info.beats.empty() || !info.shot_changes.empty() ||
                      std::ranges::any_of(keys, [](const auto* k) { return !k->empty(); });
  if (marked) {
    const auto keys_exact = [&](const std::vector<KeyframeRow>* k) {
      return std::ranges::all_of(*k, [&](const KeyframeRow& key) { return exact(key.tick); });
    };
    if (!std::ranges::all_of(info.beats, exact) || !std::ranges::all_of(info.shot_changes, exact) ||
        !std::ranges::all_of(keys, keys_exact))
      return false;
    std::ranges::for_each(info.beats, moved);
    std::ranges::for_each(info.shot_changes, moved);
    for (auto* k : keys)
      for (KeyframeRow& key : *k) moved(key.tick);
  }
  moved(info.start);
  return true;
}

void prefetch_clip_row_ticks(const ClipInfo& info) {
  // What shift_clip_row reads lies in a few of the row's cache lines; the
  // same line asked for twice costs one instruction.
  for (const void* at : {static_cast<const void*>(&info.beats), static_cast<const void*>(&info.shot_changes),
                         static_cast<const void*>(&info.kf_position), static_cast<const void*>(&info.kf_anchor),
                         static_cast<const void*>(&info.kf_scale), static_cast<const void*>(&info.kf_rotation),
                         static_cast<const void*>(&info.kf_opacity), static_cast<const void*>(&info.kf_volume),
                         static_cast<const void*>(&info.kf_own_volume), static_cast<const void*>(&info.start)})
    __builtin_prefetch(at, 1);
}

}  // namespace tarvane::ui
