#include "tarvane/models/clip_source_times.hpp"

namespace tarvane::models {

namespace {
constexpr Rational kMicroseconds{1'000'000, 1};
}  // namespace

std::optional<std::int64_t> source_us_at(const Clip& clip, std::int64_t tick) {
  if (clip.content.media() == nullptr) return std::nullopt;
  auto at = clip.source_time_at(RationalTime{tick, clip.timeline.start.rate}, kMicroseconds);
  if (!at || !*at) return std::nullopt;
  return (*at)->value;
}

std::optional<TickSpan> ticks_showing(const Clip& clip, std::int64_t start_us, std::int64_t end_us) {
  if (clip.content.media() == nullptr || end_us <= start_us || clip.timeline.duration.value <= 0) return std::nullopt;
  const std::int64_t first = clip.timeline.start.value;
  const std::int64_t last = clip.timeline.end_value() - 1;
  const auto us = [&](std::int64_t tick) { return source_us_at(clip, tick).value_or(0); };
  // The source time moves one way through the clip: forward, or back when
  // reversed. `before(t)`: tick t shows a time before `bound` in the
  // direction of play, true up to some tick and false after.
  const auto first_not_before = [&](std::int64_t bound) {
    const auto before = [&](std::int64_t t) { return clip.reversed ? us(t) >= bound : us(t) < bound; };
    if (!before(first)) return first;
    if (before(last)) return last + 1;
    std::int64_t low = first;  // before
    std::int64_t high = last;  // not before
    while (high - low > 1) {
      const std::int64_t middle = low + (high - low) / 2;
      (before(middle) ? low : high) = middle;
    }
    return high;
  };
  TickSpan span;
  if (!clip.reversed) {
    span = {first_not_before(start_us), first_not_before(end_us)};
  } else {
    // Played backwards: the ticks showing [start, end) begin where the time
    // falls below end_us and end where it falls below start_us.
    span = {first_not_before(end_us), first_not_before(start_us)};
  }
  if (span.end <= span.start) return std::nullopt;
  return span;
}

}  // namespace tarvane::models
