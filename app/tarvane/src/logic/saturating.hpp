#pragma once
// Saturating integer arithmetic and float-to-integer conversions with a defined
// result for every input. The helpers run on values that come straight from
// the user interface (pointer positions, zoom factors, records of a project
// not yet loaded), so NaN, infinities and out-of-range values must never reach
// a plain cast, and bounds handed to a clamp must never be reversed.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tarvane::shell {

inline constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();

// A 64-bit value limited to the 32-bit range.
constexpr std::int32_t saturate_i32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, kI32Min, kI32Max));
}

constexpr std::int32_t sat_add(std::int32_t a, std::int32_t b) {
  return saturate_i32(std::int64_t{a} + std::int64_t{b});
}

constexpr std::int32_t sat_sub(std::int32_t a, std::int32_t b) {
  return saturate_i32(std::int64_t{a} - std::int64_t{b});
}

// Clamp that tolerates reversed bounds: they are put in order first.
template <typename T>
constexpr T clamp_ordered(T v, T lo, T hi) {
  if (hi < lo) std::swap(lo, hi);
  return std::clamp(v, lo, hi);
}

// A double converted to an integer of [lo, hi] after `rounded` was applied:
// NaN gives 0 (or the bound nearest to 0), infinities the matching bound.
template <typename Int>
Int saturate_from_double(double rounded, Int lo, Int hi) {
  if (std::isnan(rounded)) return std::clamp<Int>(0, lo, hi);
  // Compare in double: the bounds convert exactly enough that anything not
  // strictly inside them is clamped before the cast.
  if (rounded <= static_cast<double>(lo)) return lo;
  if (rounded >= static_cast<double>(hi)) return hi;
  return static_cast<Int>(rounded);
}

// Nearest integer, halves away from zero, saturated to the 32-bit range.
inline std::int32_t round_to_i32(double v) {
  return saturate_from_double<std::int32_t>(std::round(v), kI32Min, kI32Max);
}

// floor and ceil into 64 bits, limited to +-2^60 so that sums of a few such
// values cannot overflow.
inline constexpr std::int64_t kFrameLimit = std::int64_t{1} << 60;

inline std::int64_t floor_to_i64(double v) {
  return saturate_from_double<std::int64_t>(std::floor(v), -kFrameLimit, kFrameLimit);
}

inline std::int64_t ceil_to_i64(double v) {
  return saturate_from_double<std::int64_t>(std::ceil(v), -kFrameLimit, kFrameLimit);
}

}  // namespace tarvane::shell
