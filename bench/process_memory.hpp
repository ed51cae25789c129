// Reads the benchmark process's own memory figures from /proc.
#pragma once

#include <fstream>
#include <string>

namespace tarvane::bench {

// A field of /proc/self/status in MiB (VmRSS: now, VmHWM: peak); 0 when absent.
inline double status_mib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == field) {
      double kib = 0;
      status >> kib;
      return kib / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// Starts the peak (VmHWM) again from the resident memory of now.
inline void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace tarvane::bench
