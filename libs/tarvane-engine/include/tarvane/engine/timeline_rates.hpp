#pragma once
// The frame rates a timeline runs at.

#include <array>
#include <optional>

#include "tarvane/models/rational.hpp"

namespace tarvane::engine {

// In the order the canvas dialog offers them: 23.976, 24, 25, 29.97, 30, 50,
// 59.94 and 60 frames a second.
inline constexpr std::array<models::Rational, 8> kTimelineRates{{
    {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60000, 1001}, {60, 1}}};

// The timeline rate nearest to a footage rate (by ratio, so 27 fps is nearer
// 25 than 29.97), for the variable and unusual rates of phones and screen
// recorders as for the usual ones; none for an invalid rate.
[[nodiscard]] std::optional<models::Rational> nearest_timeline_rate(models::Rational footage);

}  // namespace tarvane::engine
