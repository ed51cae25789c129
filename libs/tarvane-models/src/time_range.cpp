/*
 * Tests half-open tick ranges; contains reports differing rates as an error, while overlaps
 * compares bare values, so its callers must match the rates first.
 */
#include "tarvane/models/time_range.hpp"

namespace tarvane::models {

std::expected<bool, ModelError> TimeRange::contains(const RationalTime& t) const {
  if (t.rate != start.rate) return std::unexpected(ModelError::rate_mismatch(t.rate, start.rate));
  return start.value <= t.value && t.value < end_value();
}

bool TimeRange::overlaps(const TimeRange& other) const {
  // Ranges that only touch, [0, 10) and [10, 20), do not overlap, nor does one shorter than a
  // tick.
  return duration.value >= 1 && other.duration.value >= 1 && other.start.value < end_value() &&
         start.value < other.end_value();
}

}  // namespace tarvane::models
