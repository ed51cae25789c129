// The moment a benchmarked program's window first reaches the screen, shared
// by the editor's start-up job and its bare-window anchor so both measure
// alike.
#pragma once

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include <QObject>
#include <QQuickWindow>

namespace tarvane::bench {

// Realtime clock in nanoseconds: the launching script's clock, so a launch
// time handed in from it can be subtracted.
inline long long realtime_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

inline double milliseconds_since(long long launch_ns) {
  return static_cast<double>(realtime_ns() - launch_ns) / 1e6;
}

// On the window's first frame swap, prints the milliseconds since `launch_ns`
// as the last line and ends the process at once.
inline void exit_on_first_frame(QQuickWindow* window, long long launch_ns) {
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [launch_ns] {
    std::printf("%.1f\n", milliseconds_since(launch_ns));
    std::fflush(stdout);
    std::_Exit(0);
  }, Qt::DirectConnection);
}

}  // namespace tarvane::bench
