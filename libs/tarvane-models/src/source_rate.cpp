#include "tarvane/models/source_rate.hpp"

#include <algorithm>
#include <limits>

namespace tarvane::models {

namespace {

struct Fraction {
  __int128 num;
  __int128 den;
};

// std::gcd does not take __int128 in strict C++ mode.
__int128 gcd(__int128 a, __int128 b) {
  while (b != 0) {
    const __int128 r = a % b;
    a = b;
    b = r;
  }
  return a;
}

Fraction reduced(__int128 num, __int128 den) {
  const __int128 g = gcd(num, den);
  return {num / g, den / g};
}

bool fits(__int128 v) { return v >= 1 && v <= std::numeric_limits<std::int32_t>::max(); }

}  // namespace

std::optional<Rational> exact_source_rate(Rational source, Rational timeline_rate, Rational speed) {
  if (!source.is_valid() || !timeline_rate.is_valid() || !speed.is_valid()) return std::nullopt;
  // Timeline ticks at the speed, as a rate of source ticks a second.
  const Fraction step = reduced(static_cast<__int128>(timeline_rate.num) * speed.den,
                                static_cast<__int128>(timeline_rate.den) * speed.num);
  const Fraction own = reduced(source.num, source.den);
  // The least common multiple of two rates p/q and r/s in lowest terms is
  // lcm(p, r) / gcd(q, s).
  const __int128 num = own.num / gcd(own.num, step.num) * step.num;
  const __int128 den = gcd(own.den, step.den);
  if (num == own.num && den == own.den) return source;
  if (!fits(num) || !fits(den)) return std::nullopt;
  return Rational{static_cast<std::int32_t>(num), static_cast<std::int32_t>(den)};
}

bool holds_every_tick(Rational fine, Rational coarse) {
  if (!fine.is_valid() || !coarse.is_valid()) return false;
  // fine = k × coarse for a whole k.
  return static_cast<__int128>(fine.num) * coarse.den %
             (static_cast<__int128>(coarse.num) * fine.den) ==
         0;
}

namespace {

// Counts the source and beats of `media` at `to`, a whole multiple of their
// rate: every tick of the old rate is a whole number of ticks of `to`, so
// rescaling is exact.
void count_at(Clip& clip, ClipSource::Media& media, Rational to) {
  const Rational from = media.source.start.rate;
  const auto at_to = [&](std::int64_t v) { return rescale_ticks(v, from, to); };
  media.source = TimeRange{{at_to(media.source.start.value), to}, {at_to(media.source.duration.value), to}};
  for (std::int64_t& beat : clip.beats) beat = at_to(beat);
}

}  // namespace

void refine_source_rate(Clip& clip) {
  ClipSource::Media* media = clip.content.media();
  if (media == nullptr) return;
  const Rational from = media->source.start.rate;
  const auto to = exact_source_rate(from, clip.timeline.start.rate, clip.effective_speed());
  if (!to || *to == from) return;
  count_at(clip, *media, *to);
}

void count_source_at(Clip& clip, Rational fine) {
  ClipSource::Media* media = clip.content.media();
  if (media == nullptr || media->source.start.rate == fine ||
      !holds_every_tick(fine, media->source.start.rate))
    return;
  count_at(clip, *media, fine);
}

void refine_ramp_source_rate(Clip& clip) {
  ClipSource::Media* media = clip.content.media();
  if (media == nullptr || clip.has_no_ramp()) return;
  const Rational from = media->source.start.rate;
  if (!from.is_valid()) return;
  constexpr std::int64_t kFine = std::int64_t{1} << 24;
  std::int64_t factor = 1;
  while (static_cast<std::int64_t>(from.num) * factor < kFine * from.den &&
         static_cast<std::int64_t>(from.num) * factor * 2 <= std::numeric_limits<std::int32_t>::max()) {
    factor *= 2;
  }
  if (factor == 1) return;
  count_at(clip, *media, Rational{static_cast<std::int32_t>(from.num * factor), from.den});
}

std::int64_t source_ticks(std::int64_t ticks, Rational rate, Rational speed, Rational to) {
  const auto saturate = [](__int128 v) {
    return static_cast<std::int64_t>(std::clamp<__int128>(v, std::numeric_limits<std::int64_t>::min(),
                                                          std::numeric_limits<std::int64_t>::max()));
  };
  const __int128 per = static_cast<__int128>(speed.num) * rate.den * to.num;
  const __int128 over = static_cast<__int128>(speed.den) * rate.num * to.den;
  __int128 product = 0;
  if (__builtin_mul_overflow(static_cast<__int128>(ticks), per, &product)) {
    // Rescaled first, then the speed (its parts are >= 1), truncating.
    return saturate(static_cast<__int128>(rescale_ticks(ticks, rate, to)) * speed.num / speed.den);
  }
  return saturate(product / over);
}

}  // namespace tarvane::models
