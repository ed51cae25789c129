/*
 * Writes the shortest digits of a float, plainly for middling sizes and with an exponent
 * otherwise, keeping a decimal point in plain numbers.
 */
#include "float_format.hpp"

#include <cmath>
#include <cstdlib>

#include "tarvane/models/param.hpp"
#include "tarvane/support/float_text.hpp"

namespace tarvane::models {

namespace detail {

void append_file_float(std::string& out, float v) {
  // Negative zero compares equal to zero, so signbit has to tell them apart.
  if (v == 0.0f) {
    out += std::signbit(v) ? "-0.0" : "0.0";
    return;
  }
  const support::ShortestDigits d = support::shortest_digits(v);
  if (d.negative) out += '-';
  const int len = static_cast<int>(d.digits.size());
  const int kk = d.exponent + 1;  // position of the decimal point
  // 90 has digits "9" and kk 2, giving "90.0"; 1.5e+13 has kk 14 and takes the exponent form.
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

}  // namespace tarvane::models
