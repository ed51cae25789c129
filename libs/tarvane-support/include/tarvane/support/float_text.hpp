#pragma once
// The shortest decimal text that reads back as the same floating-point value
// (the digits std::to_chars picks), laid out without an exponent so that
// people and language models read it easily.

#include <string>

namespace tarvane::support {

struct ShortestDigits {
  bool negative = false;
  std::string digits;  // significant digits without a point; "0" for zero
  int exponent = 0;    // decimal exponent of the first digit
};

// Only for finite values; -0 is negative with the digits "0".
[[nodiscard]] ShortestDigits shortest_digits(double value);
[[nodiscard]] ShortestDigits shortest_digits(float value);

// Plain decimal, no fractional part for whole values: 2 -> "2", 0.5 -> "0.5",
// 1e-7 -> "0.0000001", 1e21 -> "1" and 21 zeros, -0 -> "-0". The float
// overload takes the 32-bit value's own digits (0.1f -> "0.1"). NaN -> "NaN",
// infinities -> "inf" / "-inf".
[[nodiscard]] std::string shortest_decimal(double value);
[[nodiscard]] std::string shortest_decimal(float value);

}  // namespace tarvane::support
