#include "tarvane/support/thread_priority.hpp"

#if defined(__linux__)
#include <cerrno>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tarvane::support {

void lower_current_thread_priority() {
#if defined(__linux__)
  // On Linux the nice value belongs to the thread, and threads it starts
  // inherit it. A thread that runs lower already keeps its priority.
  constexpr int kBackgroundNice = 10;
  const auto self = static_cast<id_t>(::syscall(SYS_gettid));
  errno = 0;
  const int now = ::getpriority(PRIO_PROCESS, self);
  if (errno == 0 && now < kBackgroundNice) (void)::setpriority(PRIO_PROCESS, self, kBackgroundNice);
#endif
}

}  // namespace tarvane::support
