#pragma once
// Shortest round-trip decimal digits of a 32-bit float.

#include <cstdint>
#include <string>

namespace tarvane::models::detail {

struct ShortestDigits {
  bool negative = false;
  std::string digits;  // significant digits without a point, no leading zeros
  int exponent = 0;    // decimal exponent of the first digit
};

// Only for finite, non-zero values.
ShortestDigits shortest_digits(float v);

// File form: "90.0", "0.000001", "1e-7", "1.5e+13", "0.0", "-0.0".
// Only for finite values.
void append_file_float(std::string& out, float v);

}  // namespace tarvane::models::detail
