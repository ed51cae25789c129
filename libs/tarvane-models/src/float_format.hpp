#pragma once
// The project file's text of a 32-bit float.

#include <cstdint>
#include <string>

namespace tarvane::models::detail {

// File form: "90.0", "0.000001", "1e-7", "1.5e+13", "0.0", "-0.0".
// Only for finite values.
void append_file_float(std::string& out, float v);

}  // namespace tarvane::models::detail
