// The small figures every timing benchmark prints: a median, the time since a
// start, and the machine's load average beside them.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tarvane::bench {

using Clock = std::chrono::steady_clock;

// The median of the values (the upper one of an even count); 0 for none.
inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

inline double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The machine's 1, 5 and 15 minute load averages.
inline std::string load_average() {
  double load[3] = {0, 0, 0};
  (void)getloadavg(load, 3);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
  return text;
}

}  // namespace tarvane::bench
