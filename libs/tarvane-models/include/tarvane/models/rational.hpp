#pragma once
// A tick rate (num/den ticks per second), also used as a clip's speed ratio.

#include <cstdint>
#include <string>

namespace tarvane::models {

// Two rates are equal only when both fields are equal: 24/1 and 48/2 are
// different rates, and nothing ever reduces a fraction.
struct Rational {
  std::int32_t num = 0;
  std::int32_t den = 1;

  // A rate is usable when both parts are at least 1.
  [[nodiscard]] constexpr bool is_valid() const { return num >= 1 && den >= 1; }

  friend constexpr bool operator==(const Rational&, const Rational&) = default;
};

// Record form shown in messages: "Rational { num: 24, den: 1 }".
[[nodiscard]] std::string debug_text(const Rational& rate);

}  // namespace tarvane::models
