#include "tarvane/models/frame_rate_change.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "tarvane/models/rational_time.hpp"
#include "tarvane/models/retime.hpp"

namespace tarvane::models {

namespace {

// Far below the saturation of rescale_ticks, so a clip made one frame
// longer can never wrap.
constexpr std::int64_t kMaxTick = std::numeric_limits<std::int64_t>::max() / 4;

}  // namespace

std::expected<void, ModelError> change_frame_rate(Timeline& timeline, Rational rate) {
  if (!rate.is_valid()) return std::unexpected(ModelError::invalid_time_range());
  const Rational from = timeline.frame_rate;
  if (from == rate) return {};
  if (!from.is_valid()) return std::unexpected(ModelError::invalid_time_range());
  const auto at_rate = [&](std::int64_t ticks) { return rescale_ticks(ticks, from, rate); };

  Timeline next = timeline;
  next.frame_rate = rate;
  for (auto& [track_id, track] : next.tracks) {
    std::vector<ClipId> order;
    for (const Clip* c : track.clips_sorted()) order.push_back(c->id);
    std::int64_t taken_until = std::numeric_limits<std::int64_t>::min();
    for (const ClipId id : order) {
      Clip* clip = track.clip_mut(id);
      const Clip before = *clip;
      const std::int64_t start = std::max(at_rate(before.timeline.start.value), taken_until);
      const std::int64_t end = std::max(at_rate(before.timeline.end_value()), start + 1);
      if (start > kMaxTick || end > kMaxTick || start < -kMaxTick) {
        return std::unexpected(ModelError::time_overflow());
      }
      clip->timeline = TimeRange{{start, rate}, {end - start, rate}};
      clip->fade_in = at_rate(before.fade_in);
      clip->fade_out = at_rate(before.fade_out);
      clip->fit_fades();
      carry_keyframes(*clip, before);
      taken_until = end;
    }
    for (Transition& t : track.transitions) t.duration = std::max<std::int64_t>(at_rate(t.duration), 1);
  }
  for (Marker& m : next.markers) {
    const std::int64_t tick = rescale_ticks(m.tick.value, m.tick.rate, rate);
    if (tick > kMaxTick) return std::unexpected(ModelError::time_overflow());
    m.tick = RationalTime{tick, rate};
  }
  timeline = std::move(next);
  return {};
}

}  // namespace tarvane::models
