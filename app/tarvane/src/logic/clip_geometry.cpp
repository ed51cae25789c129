// A timeline clip's arithmetic: a dragged keyframe's landing frame, scaled path commands.

#include "logic/clip_geometry.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace tarvane::shell {

std::int32_t keyframe_target_frame(std::int32_t pressed, double drag_dx, double scale,
                                   std::int32_t start, std::int32_t duration) {
  double frames = 0.0;
  if (scale > 0.0 && std::isfinite(drag_dx)) frames = std::round(drag_dx / scale);
  // Compared in single precision, as the clip's other limits are.
  const float wanted = static_cast<float>(frames + static_cast<double>(pressed));
  const float last = static_cast<float>(static_cast<double>(start) + duration - 1.0);
  const float first = static_cast<float>(start);
  const float target = std::max(first, std::min(wanted, last));
  if (!std::isfinite(target)) return start;
  return static_cast<std::int32_t>(std::clamp(static_cast<double>(target), -2147483648.0,
                                              2147483647.0));
}

std::string scaled_path(std::string_view commands, double sx, double sy) {
  std::string out;
  bool next_is_x = true;
  std::size_t i = 0;
  while (i < commands.size()) {
    const char c = commands[i];
    if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
      if (!out.empty()) out += ' ';
      out += c;
      next_is_x = true;
      ++i;
      continue;
    }
    double value = 0.0;
    const char* begin = commands.data() + i;
    const auto [end, ec] = std::from_chars(begin, commands.data() + commands.size(), value);
    if (ec != std::errc{} || end == begin) {
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(end - begin);
    const double scaled = value * (next_is_x ? sx : sy);
    next_is_x = !next_is_x;
    std::string number = fmt::format("{:.3f}", std::isfinite(scaled) ? scaled : 0.0);
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
    if (number == "-0") number = "0";
    if (!out.empty()) out += ' ';
    out += number;
  }
  return out;
}

}  // namespace tarvane::shell
