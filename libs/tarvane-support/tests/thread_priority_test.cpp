/*
 * Checks that lowering a thread's priority reaches the threads it starts later but not the one
 * that started it.
 */
#include "tarvane/support/thread_priority.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace tarvane::support {
namespace {

// Linux keeps a nice value per thread, so the kernel's thread id is passed.
int own_nice() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))); }

TEST(ThreadPriority, AThreadLoweredAndTheThreadsItStartsYieldToTheOthers) {
  const int before = own_nice();
  int lowered = 0;
  int started_after = 0;
  std::thread worker([&] {
    lower_current_thread_priority();
    lowered = own_nice();
    std::thread([&] { started_after = own_nice(); }).join();
  });
  worker.join();
  // Started at nice 15, it stays 15.
  EXPECT_EQ(lowered, std::max(before, 10));
  EXPECT_EQ(started_after, lowered);
  EXPECT_EQ(own_nice(), before);  // the other threads keep theirs
}

}  // namespace
}  // namespace tarvane::support
