/*
 * Writes floating-point numbers as plain decimals without an exponent, in the fewest digits that
 * read back as the same value. The scientific text of to_chars is split into sign, digits and
 * exponent, and the decimal point is then placed among those digits.
 */
#include "tarvane/support/float_text.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace tarvane::support {
namespace {

template <class F>
ShortestDigits digits_of(F value) {
  ShortestDigits out;
  char buf[64];
  // Scientific form without a precision is the shortest round-trip text,
  // e.g. "1.5e+13", "9e+01", "-1e-07".
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t i = 0;
  if (s[i] == '-') {
    out.negative = true;
    ++i;
  }
  const std::size_t e = s.find('e');
  for (std::size_t k = i; k < e; ++k) {
    if (s[k] != '.') out.digits += s[k];
  }
  const std::string_view exp = s.substr(e + 1);
  // from_chars accepts a minus sign but no plus, so the plus is skipped.
  std::from_chars(exp.data() + (exp.front() == '+' ? 1 : 0), exp.data() + exp.size(), out.exponent);
  // Trailing zeros of the mantissa carry no information.
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

template <class F>
std::string decimal_of(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const ShortestDigits d = digits_of(value);
  std::string out = d.negative ? "-" : "";
  const long n = static_cast<long>(d.digits.size());
  const long point = static_cast<long>(d.exponent) + 1;  // digits before the decimal point
  if (point <= 0) {
    // 1e-07 has point -6: six zeros follow "0.", giving 0.0000001.
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += d.digits;
  } else if (point >= n) {
    // 1.5e+13 has digits 15 and point 14, so twelve zeros follow. Zero comes out as 0, negative
    // zero as -0.
    out += d.digits;
    out.append(static_cast<std::size_t>(point - n), '0');
  } else {
    // 1.25e+01 has digits 125 and point 2: 12.5.
    out.append(d.digits, 0, static_cast<std::size_t>(point));
    out += '.';
    out.append(d.digits, static_cast<std::size_t>(point));
  }
  return out;
}

}  // namespace

ShortestDigits shortest_digits(double value) { return digits_of(value); }
// Kept apart from double: 0.1f widened first would need many more digits than 0.1.
ShortestDigits shortest_digits(float value) { return digits_of(value); }
std::string shortest_decimal(double value) { return decimal_of(value); }
std::string shortest_decimal(float value) { return decimal_of(value); }

}  // namespace tarvane::support
