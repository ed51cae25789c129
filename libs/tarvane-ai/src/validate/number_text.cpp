#include "tarvane/ai/validate/number_text.hpp"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "tarvane/support/float_text.hpp"

namespace tarvane::ai::validate {

namespace {

std::string non_finite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-inf" : "inf";
}

}  // namespace

std::string plain_number(double value) { return support::shortest_decimal(value); }

std::string plain_number_f32(float value) { return support::shortest_decimal(value); }

std::string fixed3(double value) {
  if (!std::isfinite(value)) return non_finite(value);
  return fmt::format("{:.3f}", value);
}

std::string signed_fixed4(double value) {
  if (!std::isfinite(value)) return (value > 0 ? "+" : "") + non_finite(value);
  return fmt::format("{:+.4f}", value);
}

float to_f32(double value) {
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
  if (value > kMax || value < -kMax) {
    // Round to nearest as an IEEE conversion does: up to half a 32-bit step beyond
    // the largest float still gives that float, anything further is infinite.
    const double boundary = kMax * (1.0 + std::ldexp(1.0, -25));
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    if (std::abs(value) >= boundary) return value > 0 ? inf : -inf;
    return value > 0 ? big : -big;
  }
  return static_cast<float>(value);
}

}  // namespace tarvane::ai::validate
