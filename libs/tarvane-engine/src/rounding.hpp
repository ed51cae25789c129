#pragma once
// Rounding shared by the engine's conversions from seconds and ratios to ticks.

#include <cmath>
#include <cstdint>
#include <limits>

namespace tarvane::engine {

// Nearest integer, halves away from zero, saturated to the int64 range; NaN gives 0.
inline std::int64_t round_half_away(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  if (r >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

}  // namespace tarvane::engine
