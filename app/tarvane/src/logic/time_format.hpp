#pragma once
// Timecode text of a frame position (TimeFormat::format_timecode).

#include <cstdint>
#include <string>

namespace tarvane::shell {

// "hh:mm:ss:ff" at the nominal whole rate (the rate rounded up: 30000/1001
// counts as 30). With `drop_frame` the SMPTE drop-frame numbering, generalised
// to any rate, is used and the last separator is ";". Hours are not wrapped.
// A rate with a component below 1 (the record before the first projection
// carries 0/0) counts as 1/1 instead of being divided by.
[[nodiscard]] std::string format_timecode(std::int64_t frame, std::int64_t rate_num,
                                          std::int64_t rate_den, bool drop_frame);

}  // namespace tarvane::shell
