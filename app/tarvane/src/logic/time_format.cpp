// Timecode text of a frame position.

#include "logic/time_format.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace tarvane::shell {
namespace {

using i128 = __int128;

// fmt cannot print __int128 with a width; the values fit 64 bits after the
// divisions below except for absurd inputs, which saturate.
std::int64_t narrow(i128 v) {
  constexpr i128 lo = std::numeric_limits<std::int64_t>::min();
  constexpr i128 hi = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(v < lo ? lo : (v > hi ? hi : v));
}

std::string fields(i128 seconds, i128 ff, char last_separator) {
  const i128 hh = seconds / 3600;
  const i128 mm = (seconds / 60) % 60;
  const i128 ss = seconds % 60;
  return fmt::format("{:02}:{:02}:{:02}{}{:02}", narrow(hh), narrow(mm), narrow(ss), last_separator,
                     narrow(ff));
}

}  // namespace

std::string format_timecode(std::int64_t frame, std::int64_t rate_num, std::int64_t rate_den,
                            bool drop_frame) {
  if (rate_num < 1 || rate_den < 1) {
    rate_num = 1;
    rate_den = 1;
  }
  // Rounded-up nominal rate; computed in 128 bits so that no rate overflows.
  const i128 fps = (i128{rate_num} + rate_den - 1) / rate_den;

  if (!drop_frame) {
    i128 seconds = frame / fps;
    i128 ff = frame % fps;
    if (ff < 0) {
      ff += fps;
      seconds -= 1;
    }
    return fields(seconds, ff, ':');
  }

  const double exact = static_cast<double>(rate_num) / static_cast<double>(rate_den) * 0.066666;
  const i128 drop = static_cast<i128>(std::round(exact));  // rate <= 2^63, so this is finite
  const i128 per_ten_minutes = fps * 600 - 9 * drop;
  const i128 per_minute = fps * 60 - drop;
  const i128 tens = frame / per_ten_minutes;
  const i128 rest = frame % per_ten_minutes;
  i128 adjusted = i128{frame} + 9 * drop * tens;
  if (rest > drop) adjusted += drop * ((rest - drop) / per_minute);
  return fields(adjusted / fps, adjusted % fps, ';');
}

}  // namespace tarvane::shell
