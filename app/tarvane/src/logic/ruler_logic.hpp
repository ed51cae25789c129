#pragma once
// Tick marks of the timeline's time ruler (the RulerLogic global): labelled
// ticks at least 90 pixels apart, minor ticks at least 13 pixels apart.

#include <cstdint>
#include <vector>

#include "records/edit_records.hpp"

namespace tarvane::shell {

inline constexpr std::size_t kMaxRulerTicks = 2048;

// `origin` is the x at which frame 0 lies, `width` the visible width and
// `pixels_per_frame` the zoom. Empty for a non-positive width or zoom, a rate
// component below 1, or a value that is not finite.
[[nodiscard]] std::vector<ui::RulerTick> ruler_ticks(float origin, float width,
                                                     float pixels_per_frame, std::int32_t rate_num,
                                                     std::int32_t rate_den);

}  // namespace tarvane::shell
