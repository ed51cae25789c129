#include "tarvane/models/rational_time.hpp"

#include <cmath>
#include <limits>

namespace tarvane::models {

std::expected<RationalTime, ModelError> RationalTime::checked_add(const RationalTime& other) const {
  if (rate != other.rate) return std::unexpected(ModelError::rate_mismatch(other.rate, rate));
  std::int64_t sum = 0;
  if (__builtin_add_overflow(value, other.value, &sum)) return std::unexpected(ModelError::time_overflow());
  return RationalTime{sum, rate};
}

std::int64_t rescale_ticks(std::int64_t value, Rational from, Rational to) {
  if (!from.is_valid() || !to.is_valid()) return 0;
  if (from == to) return value;
  using u128 = unsigned __int128;
  const bool negative = value < 0;
  // |INT64_MIN| fits in an unsigned 64-bit number.
  const std::uint64_t magnitude = negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  const u128 numer = static_cast<u128>(magnitude) * static_cast<u128>(to.num) * static_cast<u128>(from.den);
  const u128 denom = static_cast<u128>(to.den) * static_cast<u128>(from.num);
  const u128 m = (numer + denom / 2) / denom;
  // Saturate: only rates and tick counts far beyond any project get here.
  if (!negative) {
    if (m > static_cast<u128>(std::numeric_limits<std::int64_t>::max())) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(m);
  }
  if (m > static_cast<u128>(std::numeric_limits<std::int64_t>::max()) + 1) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(-static_cast<__int128>(m));
}

double ticks_to_seconds(std::int64_t ticks, Rational rate) {
  if (!rate.is_valid()) return 0.0;
  return static_cast<double>(ticks) * static_cast<double>(rate.den) / static_cast<double>(rate.num);
}

std::int64_t seconds_to_ticks(double seconds, Rational rate) {
  if (!rate.is_valid() || std::isnan(seconds)) return 0;
  // std::round takes halves away from zero.
  const double ticks =
      std::round(seconds * static_cast<double>(rate.num) / static_cast<double>(rate.den));
  // 2^63 is exact as a double; anything at or past it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  if (ticks >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (ticks < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(ticks);
}

RationalTime RationalTime::rescale(Rational target) const {
  return RationalTime{rescale_ticks(value, rate, target), target};
}

}  // namespace tarvane::models
