#pragma once
// The values that are not finite numbers, which every helper taking a
// position, a scale or a size must survive.

#include <limits>

namespace tarvane::shell::testing {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace tarvane::shell::testing
