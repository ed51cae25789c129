#pragma once
// Where a media clip shows given moments of its source, on the timeline:
// the ticks whose pictures (and sound) come from a span of source time, as
// Clip::source_time_at picks them (speed, ramp and reverse included). What
// words, pauses and cuts by time are placed with.

#include <cstdint>
#include <optional>

#include "tarvane/models/clip.hpp"

namespace tarvane::models {

// A half-open span of timeline ticks [start, end).
struct TickSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;
  friend bool operator==(const TickSpan&, const TickSpan&) = default;
};

// The ticks of `clip` that show source times in [start_us, end_us)
// (microseconds of the source's own time); none when the clip shows no part
// of it, or for generated content. A tick belongs when the source time it
// shows, in microseconds, lies in the span.
[[nodiscard]] std::optional<TickSpan> ticks_showing(const Clip& clip, std::int64_t start_us, std::int64_t end_us);

// The source time in microseconds `clip` shows at timeline tick `tick`;
// none outside the clip or for generated content.
[[nodiscard]] std::optional<std::int64_t> source_us_at(const Clip& clip, std::int64_t tick);

}  // namespace tarvane::models
