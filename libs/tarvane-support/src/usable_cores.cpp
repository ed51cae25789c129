// The cores of this process's affinity mask.

#include "tarvane/support/usable_cores.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace tarvane::support {

std::size_t usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // When the mask cannot be read, the machine's own thread count stands in for it.
  const std::size_t cores = ::sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<std::size_t>(CPU_COUNT(&set))
                                                                          : std::thread::hardware_concurrency();
  // hardware_concurrency may give 0 for an unknown count; callers get at least 1.
  return std::max<std::size_t>(cores, 1);
}

}  // namespace tarvane::support
