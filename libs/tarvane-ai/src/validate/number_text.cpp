#include "tarvane/ai/validate/number_text.hpp"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace tarvane::ai::validate {

namespace {

// The shortest digits that read back as the value, laid out without an exponent: the
// digits are those of the shortest scientific form, padded with zeros (1e300 is a 1 and
// 300 zeros, not the exact binary expansion).
template <class F>
std::string shortest_fixed(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::array<char, 64> buf{};
  auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
  if (ec != std::errc{}) return fmt::format("{}", value);
  const std::string_view sci(buf.data(), static_cast<std::size_t>(end - buf.data()));
  const std::size_t e_pos = sci.find('e');
  std::string_view mantissa = sci.substr(0, e_pos);
  std::string out;
  if (!mantissa.empty() && mantissa.front() == '-') {
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  const std::string_view exp_text = sci.substr(e_pos + 1);
  std::from_chars(exp_text.data() + (exp_text.front() == '+' ? 1 : 0),
                  exp_text.data() + exp_text.size(), exponent);
  // Digits before the decimal point.
  const long point = static_cast<long>(exponent) + 1;
  const long n = static_cast<long>(digits.size());
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= n) {
    out += digits;
    out.append(static_cast<std::size_t>(point - n), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::string non_finite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-inf" : "inf";
}

}  // namespace

std::string plain_number(double value) { return shortest_fixed(value); }

std::string plain_number_f32(float value) { return shortest_fixed(value); }

std::string fixed3(double value) {
  if (!std::isfinite(value)) return non_finite(value);
  return fmt::format("{:.3f}", value);
}

std::string signed_fixed4(double value) {
  if (!std::isfinite(value)) return (value > 0 ? "+" : "") + non_finite(value);
  return fmt::format("{:+.4f}", value);
}

double ticks_to_seconds(std::int64_t ticks, models::Rational rate) {
  if (rate.num == 0) return 0.0;
  return static_cast<double>(ticks) * static_cast<double>(rate.den) / static_cast<double>(rate.num);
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
