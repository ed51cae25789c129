#include "tarvane/models/clip.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace tarvane::models {

namespace {
std::int64_t saturate(__int128 v) {
  if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

__int128 floor_div(__int128 n, __int128 d) {
  const __int128 q = n / d;
  return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

// ⌊n × m ÷ d⌋ for d > 0 and |m| < 2^32, saturated to 64 bits, without
// forming n × m.
std::int64_t mul_div_floor(__int128 n, std::int64_t m, __int128 d) {
  const __int128 q = floor_div(n, d);
  const __int128 r = n - q * d;  // 0 <= r < d
  constexpr __int128 kLimit = static_cast<__int128>(1) << 64;
  if (q > kLimit || q < -kLimit) return saturate(((q > 0) == (m > 0)) ? kLimit : -kLimit);
  return saturate(q * m + floor_div(r * m, d));
}
}  // namespace

bool Clip::has_no_ramp() const {
  const float* c = speed_curve.constant_value();
  return c != nullptr && *c == 1.0f;
}

Rational Clip::effective_speed() const { return speed.is_valid() ? speed : Rational{1, 1}; }

const CutFrom* Clip::sound_cut_from() const {
  const auto* m = content.media();
  if (!cut_from || m == nullptr || multicam) return nullptr;
  const CutFrom& w = *cut_from;
  const bool as_cut = m->source == w.part_source && speed_curve == w.part_curve &&
                      speed_curve_span == w.part_span &&
                      timeline.duration.value == w.part_length && speed == w.speed && reversed == w.reversed;
  const bool inside = w.offset >= 0 && w.part_length >= 1 && w.offset <= w.length - w.part_length;
  return as_cut && inside ? &w : nullptr;
}

bool Clip::sound_is_rendered() const {
  return speed.num != speed.den || reversed || !has_no_ramp() || denoise;
}

double Clip::local_offset(double t) const {
  const double offset = t - static_cast<double>(timeline.start.value);
  const double last = static_cast<double>(std::max<std::int64_t>(timeline.duration.value - 1, 0));
  return std::clamp(offset, 0.0, last);
}

std::expected<std::optional<RationalTime>, ModelError> Clip::source_time_at(const RationalTime& t) const {
  if (t.rate != timeline.start.rate) return std::unexpected(ModelError::rate_mismatch(t.rate, timeline.start.rate));
  const auto* media = content.media();
  const __int128 start = timeline.start.value;
  const __int128 end = start + timeline.duration.value;
  if (t.value < start || t.value >= end || media == nullptr) return std::optional<RationalTime>{};
  std::int64_t local = 0;
  if (__builtin_sub_overflow(t.value, timeline.start.value, &local)) {
    return std::unexpected(ModelError::time_overflow());
  }
  const TimeRange& src = media->source;
  std::int64_t p = 0;
  if (has_no_ramp()) {
    const Rational s = effective_speed();
    p = saturate(static_cast<__int128>(local) * s.num / s.den);
    p = rescale_ticks(p, timeline.start.rate, src.start.rate);
  } else {
    double u = static_cast<double>(local) / static_cast<double>(std::max<std::int64_t>(timeline.duration.value, 1));
    const double total = speed_curve_integral(speed_curve, 1.0, speed_curve_span);
    if (total > 0.0) u = speed_curve_integral(speed_curve, u, speed_curve_span) / total;
    p = static_cast<std::int64_t>(std::round(u * static_cast<double>(src.duration.value)));
  }
  const std::int64_t first = src.start.value;
  const std::int64_t last = saturate(static_cast<__int128>(first) + std::max<std::int64_t>(src.duration.value - 1, 0));
  std::int64_t value = reversed ? saturate(static_cast<__int128>(last) - p) : saturate(static_cast<__int128>(first) + p);
  value = std::clamp(value, first, last);
  return std::optional<RationalTime>{RationalTime{value, src.start.rate}};
}

std::expected<std::optional<RationalTime>, ModelError> Clip::source_time_at(const RationalTime& t,
                                                                           Rational rate) const {
  auto frame = source_time_at(t);
  if (!frame) return frame;
  if (!*frame || !rate.is_valid()) return std::optional<RationalTime>{};
  const TimeRange& src = content.media()->source;
  const Rational from = src.start.rate;
  const Rational tl = timeline.start.rate;
  // Source ticks to ticks of `rate`: × from.den × rate.num ÷ (from.num × rate.den).
  const __int128 per_source = static_cast<__int128>(from.num) * rate.den;
  const auto in_rate = [&](__int128 source_ticks) {
    return mul_div_floor(source_ticks * from.den, rate.num, per_source);
  };
  const std::int64_t first = in_rate(src.start.value);
  const std::int64_t last = in_rate(static_cast<__int128>(src.start.value) + std::max<std::int64_t>(src.duration.value - 1, 0));
  // Reversed, the source plays back from its end: the time shown is the
  // last tick of `rate` before the source time reached, whatever rate the
  // source is counted at (one source tick before it would move every picture
  // when the source is counted finer). The end rounded up, less one tick.
  const __int128 end = static_cast<__int128>(src.start.value) + std::max<std::int64_t>(src.duration.value, 0);
  const std::int64_t mirror = std::max(first, saturate(-static_cast<__int128>(in_rate(-end)) - 1));
  const std::int64_t local = t.value - timeline.start.value;  // source_time_at checked it
  std::int64_t p = 0;
  // Reversed, the time shown is ⌈(end − since) × rate⌉ − 1, that is
  // −⌊(−end + since) × rate⌋ − 1: the sums below start from −end.
  const __int128 base = reversed ? -end : static_cast<__int128>(src.start.value);
  const auto from_base = [&](__int128 floored) {
    const std::int64_t value = reversed ? saturate(-floored - 1) : saturate(floored);
    return std::optional<RationalTime>{RationalTime{std::clamp(value, first, std::max(first, reversed ? mirror : last)), rate}};
  };
  if (has_no_ramp()) {
    // The source start and the time played since, summed before rounding
    // down: a part of a split clip whose start falls between two ticks of
    // `rate` shows what the whole showed at every tick.
    //   start: src.start × from.den ÷ from.num seconds
    //   since: local × s.num × tl.den ÷ (s.den × tl.num) seconds
    const Rational s = effective_speed();
    const __int128 start_over = from.num;
    const __int128 since_over = static_cast<__int128>(s.den) * tl.num;
    __int128 a = 0;
    __int128 b = 0;
    __int128 sum = 0;
    __int128 scaled = 0;
    const __int128 over = start_over * since_over;
    if (!__builtin_mul_overflow(base * from.den, since_over, &a) &&
        !__builtin_mul_overflow(static_cast<__int128>(local) * s.num * tl.den, start_over, &b) &&
        !__builtin_add_overflow(a, b, &sum) && !__builtin_mul_overflow(sum, static_cast<__int128>(rate.num), &scaled)) {
      return from_base(floor_div(scaled, over * rate.den));
    }
  }
  if (has_no_ramp()) {
    // local × speed timeline ticks, in seconds: × s.num × tl.den ÷ (s.den × tl.num).
    const Rational s = effective_speed();
    p = mul_div_floor(static_cast<__int128>(local) * s.num * tl.den, rate.num,
                      static_cast<__int128>(s.den) * tl.num * rate.den);
  } else {
    double u = static_cast<double>(local) / static_cast<double>(std::max<std::int64_t>(timeline.duration.value, 1));
    const double total = speed_curve_integral(speed_curve, 1.0, speed_curve_span);
    if (total > 0.0) u = speed_curve_integral(speed_curve, u, speed_curve_span) / total;
    // The source start (or end) and the progress since are summed before
    // rounding, so a part of a split ramp that starts between two ticks of
    // `rate` shows what the whole showed: whole ticks of the start exactly,
    // the rest with the progress.
    //
    // A part starts where the whole's progress there was rounded down (up to
    // a source tick early), and the sums over its curve differ from the
    // whole's in their last digits: the time is taken kRampLead later, so
    // that where the whole reached a tick exactly, the part reaches it too.
    // Seconds: more than a source tick of a cut ramp (2^-24 s at most), far
    // less than a picture.
    constexpr double kRampLead = 1.0 / (1 << 18);
    __int128 start_over = 0;
    const __int128 over = static_cast<__int128>(from.num) * rate.den;
    const double lead = kRampLead * static_cast<double>(from.num) * static_cast<double>(rate.num);
    if (!__builtin_mul_overflow(base * from.den, static_cast<__int128>(rate.num), &start_over)) {
      const __int128 whole = floor_div(start_over, over);
      const double rest = static_cast<double>(start_over - whole * over);
      const double since =
          std::floor((rest + lead + u * static_cast<double>(src.duration.value) * from.den * rate.num) /
                     static_cast<double>(over));
      return from_base(whole + static_cast<__int128>(std::clamp(since, 0.0, 9.0e18)));
    }
    const double ticks = std::floor((lead + u * static_cast<double>(src.duration.value) * from.den * rate.num) /
                                    (static_cast<double>(from.num) * rate.den));
    p = static_cast<std::int64_t>(std::clamp(ticks, 0.0, 9.0e18));
  }
  std::int64_t value = reversed ? saturate(static_cast<__int128>(mirror) - p) : saturate(static_cast<__int128>(first) + p);
  value = std::clamp(value, first, std::max(first, reversed ? mirror : last));
  return std::optional<RationalTime>{RationalTime{value, rate}};
}

double Clip::speed_progress(const Param& curve, double x, std::int64_t span) {
  const double total = speed_curve_integral(curve, 1.0, span);
  const double r = total > 0.0 ? speed_curve_integral(curve, x, span) / total : x;
  return std::clamp(r, 0.0, 1.0);
}

double Clip::speed_curve_mean() const { return speed_curve_integral(speed_curve, 1.0, speed_curve_span); }

float Clip::pitch_ratio() const {
  if (preserve_pitch) return 1.0f;
  const Rational s = effective_speed();
  return static_cast<float>(speed_curve_integral(speed_curve, 1.0, speed_curve_span) *
                            (static_cast<double>(s.num) / static_cast<double>(s.den)));
}

float Clip::volume_at(std::int64_t offset, std::int64_t length, const Param& volume, std::int64_t fade_in,
                      std::int64_t fade_out) {
  float g = volume.sample_scalar(static_cast<double>(offset), 1.0f);
  if (fade_in >= 1 && offset < fade_in) {
    g = (static_cast<float>(std::max<std::int64_t>(offset, 0)) / static_cast<float>(fade_in)) * g;
  }
  const __int128 remaining = static_cast<__int128>(length) - offset;
  if (fade_out >= 1 && remaining < fade_out) {
    const std::int64_t r = remaining < 0 ? 0 : static_cast<std::int64_t>(remaining);
    g = (static_cast<float>(r) / static_cast<float>(fade_out)) * g;
  }
  return g;
}

void Clip::fit_fades() {
  const std::int64_t length = std::max<std::int64_t>(timeline.duration.value, 0);
  const __int128 sum = static_cast<__int128>(std::max<std::int64_t>(fade_in, 0)) + std::max<std::int64_t>(fade_out, 0);
  if (sum <= length) return;
  fade_out = static_cast<std::int64_t>(static_cast<__int128>(std::max<std::int64_t>(fade_out, 0)) * length / sum);
  fade_in = length - fade_out;
}

std::vector<std::int64_t> Clip::beat_ticks() const {
  std::vector<std::int64_t> out;
  const auto* media = content.media();
  if (media == nullptr || media->source.duration.value <= 0 || beats.empty()) return out;
  const __int128 ss = media->source.start.value;
  const __int128 se = ss + media->source.duration.value;
  for (std::int64_t b : beats) {
    if (b < ss || b >= se) continue;
    double x = static_cast<double>(b - media->source.start.value) / static_cast<double>(media->source.duration.value);
    if (reversed) x = 1.0 - x;
    const double mark = std::round(x * static_cast<double>(timeline.duration.value));
    out.push_back(saturate(static_cast<__int128>(timeline.start.value) + static_cast<std::int64_t>(mark)));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::expected<EffectInstance*, ModelError> Clip::effect_mut(std::vector<EffectInstance>& effects, std::size_t index) {
  if (index >= effects.size()) {
    return std::unexpected(ModelError::invalid_parameter(fmt::format("effect index {} out of range", index)));
  }
  return &effects[index];
}

}  // namespace tarvane::models
