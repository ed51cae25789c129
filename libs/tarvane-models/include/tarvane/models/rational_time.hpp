#pragma once
// An exact time: a signed tick count at a rational tick rate.

#include <cstdint>
#include <expected>

#include "tarvane/models/model_error.hpp"
#include "tarvane/models/rational.hpp"

namespace tarvane::models {

// value × den / num seconds after zero. Negative values are representable.
// Times of different rates are never compared or added without converting
// first (`rescale`).
struct RationalTime {
  std::int64_t value = 0;
  Rational rate;

  // Sum at self's rate; RateMismatch {expected: other.rate, got: rate} when
  // the rates differ (either field), TimeOverflow when the sum leaves int64.
  [[nodiscard]] std::expected<RationalTime, ModelError> checked_add(const RationalTime& other) const;

  // The same instant in ticks of `target`, rounded to the nearest tick with
  // halves away from zero (exact 128-bit arithmetic). An invalid rate on either
  // side gives 0 ticks at `target`; equal rates give the time unchanged. A
  // result beyond int64 saturates.
  [[nodiscard]] RationalTime rescale(Rational target) const;

  friend constexpr bool operator==(const RationalTime&, const RationalTime&) = default;
};

// Converts a tick count from rate `from` to rate `to` with the rounding of
// RationalTime::rescale (0 when either rate is invalid).
[[nodiscard]] std::int64_t rescale_ticks(std::int64_t value, Rational from, Rational to);

// Seconds and ticks. Seconds are doubles, so these are for what people type
// and read (fades, durations, the assistant's numbers), never for turning one
// exact time into another (use rescale).
//
// `ticks` at `rate` in seconds: ticks × den ÷ num; 0 for an invalid rate.
[[nodiscard]] double ticks_to_seconds(std::int64_t ticks, Rational rate);
// `seconds` in ticks of `rate`, rounded as rescale rounds: to the nearest tick,
// halves away from zero (0.5 tick -> 1, -0.5 -> -1). Saturates at the int64
// range; NaN or an invalid rate gives 0.
[[nodiscard]] std::int64_t seconds_to_ticks(double seconds, Rational rate);

}  // namespace tarvane::models
