#pragma once
// A half-open range of ticks [start, start + duration).

#include <cstdint>
#include <expected>

#include "tarvane/models/rational_time.hpp"

namespace tarvane::models {

// Only the rate of `start` is compared by the range rules; `duration` is used
// as a bare tick count.
struct TimeRange {
  RationalTime start;
  RationalTime duration;

  // start.value + duration.value, saturating at the int64 limits (only a
  // hand-edited file can come near them).
  [[nodiscard]] std::int64_t end_value() const {
    std::int64_t end = 0;
    if (__builtin_add_overflow(start.value, duration.value, &end)) {
      return duration.value > 0 ? INT64_MAX : INT64_MIN;
    }
    return end;
  }
  // The end as a time at the rate of `start`.
  [[nodiscard]] RationalTime end() const { return RationalTime{end_value(), start.rate}; }

  // start <= t < end; RateMismatch {expected: t.rate, got: start.rate} when
  // the rates differ.
  [[nodiscard]] std::expected<bool, ModelError> contains(const RationalTime& t) const;

  // Tick-value overlap: both durations >= 1 and the ranges share a tick.
  // Ranges that only touch do not overlap. Rates are not compared here.
  [[nodiscard]] bool overlaps(const TimeRange& other) const;

  friend constexpr bool operator==(const TimeRange&, const TimeRange&) = default;
};

}  // namespace tarvane::models
