#include "float_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "tarvane/models/param.hpp"

namespace tarvane::models {

namespace detail {

ShortestDigits shortest_digits(float v) {
  ShortestDigits out;
  char buf[64];
  // Scientific form without a precision is the shortest text that reads
  // back to the same float, e.g. "1.5e+13", "9e+01", "-1e-07".
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t i = 0;
  if (s[i] == '-') {
    out.negative = true;
    ++i;
  }
  const std::size_t e = s.find('e');
  for (std::size_t k = i; k < e; ++k) {
    if (s[k] != '.') out.digits += s[k];
  }
  int exp = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
  out.exponent = exp;
  // Trailing zeros of the mantissa carry no information.
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  return out;
}

void append_file_float(std::string& out, float v) {
  if (v == 0.0f) {
    out += std::signbit(v) ? "-0.0" : "0.0";
    return;
  }
  const ShortestDigits d = shortest_digits(v);
  if (d.negative) out += '-';
  const int len = static_cast<int>(d.digits.size());
  const int kk = d.exponent + 1;  // position of the decimal point
  if (kk >= 1 && kk <= 13) {
    if (len <= kk) {
      out += d.digits;
      out.append(static_cast<std::size_t>(kk - len), '0');
      out += ".0";
    } else {
      out.append(d.digits, 0, static_cast<std::size_t>(kk));
      out += '.';
      out.append(d.digits, static_cast<std::size_t>(kk));
    }
  } else if (kk > -6 && kk <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out += d.digits;
  } else {
    out += d.digits[0];
    if (len > 1) {
      out += '.';
      out.append(d.digits, 1);
    }
    out += 'e';
    out += d.exponent < 0 ? '-' : '+';
    out += std::to_string(std::abs(d.exponent));
  }
}

}  // namespace detail

std::string float_text(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0.0f) return std::signbit(v) ? "-0" : "0";
  const detail::ShortestDigits d = detail::shortest_digits(v);
  std::string out = d.negative ? "-" : "";
  const int len = static_cast<int>(d.digits.size());
  const int kk = d.exponent + 1;
  if (kk <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out += d.digits;
  } else if (len <= kk) {
    out += d.digits;
    out.append(static_cast<std::size_t>(kk - len), '0');
  } else {
    out.append(d.digits, 0, static_cast<std::size_t>(kk));
    out += '.';
    out.append(d.digits, static_cast<std::size_t>(kk));
  }
  return out;
}

}  // namespace tarvane::models
