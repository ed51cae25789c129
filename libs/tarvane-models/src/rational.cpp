#include "tarvane/models/rational.hpp"

#include <fmt/format.h>

namespace tarvane::models {

std::string debug_text(const Rational& rate) {
  return fmt::format("Rational {{ num: {}, den: {} }}", rate.num, rate.den);
}

}  // namespace tarvane::models
