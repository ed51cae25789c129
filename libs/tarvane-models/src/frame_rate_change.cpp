#include "tarvane/models/frame_rate_change.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "tarvane/models/rational_time.hpp"
#include "tarvane/models/retime.hpp"

namespace tarvane::models {

namespace {

// Far below the saturation of rescale_ticks, so a clip made one frame
// longer can never wrap.
constexpr std::int64_t kMaxTick = std::numeric_limits<std::int64_t>::max() / 4;

// The whole ticks of `rate` a media clip of constant speed takes to play its
// source range, rounded down (it never runs past its source), with whether
// that count rounded; none for other clips.
struct Held {
  std::int64_t ticks;
  bool whole;
};

std::optional<Held> held_ticks(const Clip& clip, Rational rate) {
  const auto* media = clip.content.media();
  if (media == nullptr || !clip.has_no_ramp()) return std::nullopt;
  const Rational from = media->source.duration.rate;
  const Rational speed = clip.effective_speed();
  if (!from.is_valid()) return std::nullopt;
  const __int128 per = static_cast<__int128>(from.den) * rate.num * speed.den;
  const __int128 over = static_cast<__int128>(from.num) * rate.den * speed.num;
  __int128 product = 0;
  if (media->source.duration.value < 0 ||
      __builtin_mul_overflow(static_cast<__int128>(media->source.duration.value), per, &product)) {
    return std::nullopt;
  }
  const __int128 ticks = product / over;
  if (ticks > kMaxTick) return std::nullopt;
  return Held{static_cast<std::int64_t>(ticks), product % over == 0};
}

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
    std::optional<std::int64_t> old_end;
    for (const ClipId id : order) {
      Clip* clip = track.clip_mut(id);
      const Clip before = *clip;
      // A clip that met the one before still meets it.
      const bool meets = old_end == before.timeline.start.value;
      const std::int64_t start = meets ? taken_until : std::max(at_rate(before.timeline.start.value), taken_until);
      std::int64_t end = std::max(at_rate(before.timeline.end_value()), start + 1);
      // A clip that plays its whole source takes its length from the source,
      // not from its length at the old rate: it never runs past its file,
      // and lengths do not drift over repeated changes.
      if (const auto now = held_ticks(before, rate)) {
        const auto then = held_ticks(before, from);
        const std::int64_t length = before.timeline.duration.value;
        const bool plays_all = then && (length == then->ticks || (!then->whole && length == then->ticks + 1));
        const std::int64_t held = std::max<std::int64_t>(now->ticks, 1);
        end = plays_all ? start + held : std::min(end, start + held);
        end = std::max(end, start + 1);
      }
      if (start > kMaxTick || end > kMaxTick || start < -kMaxTick) {
        return std::unexpected(ModelError::time_overflow());
      }
      clip->timeline = TimeRange{{start, rate}, {end - start, rate}};
      clip->fade_in = at_rate(before.fade_in);
      clip->fade_out = at_rate(before.fade_out);
      clip->fit_fades();
      carry_keyframes(*clip, before);
      taken_until = end;
      old_end = before.timeline.end_value();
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
