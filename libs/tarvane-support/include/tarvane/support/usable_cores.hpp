#pragma once
// The cores this process may run on: what sizes its pools of threads. Held to
// a few (taskset, a container's cpuset), a thread for each of the machine's
// cores would only take turns on those few.

#include <cstddef>

namespace tarvane::support {

// At least 1; the machine's count where the system does not say.
[[nodiscard]] std::size_t usable_cores();

}  // namespace tarvane::support
