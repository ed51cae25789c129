#include "tarvane/support/parallel_for.hpp"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using tarvane::support::ParallelFor;

TEST(ParallelFor, RunsEveryTaskOnceAcrossThreadsAndCalls) {
  ParallelFor pool(4, "test-pool");
  EXPECT_EQ(pool.threads(), 4U);
  for (std::size_t count : {0U, 1U, 3U, 64U, 1000U}) {
    std::vector<std::atomic<int>> hits(count);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    pool.run(count, [&](std::size_t i) {
      ++hits[i];
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
    });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(hits[i].load(), 1) << count << " " << i;
    EXPECT_LE(threads.size(), 4U);
  }
}

TEST(ParallelFor, ASingleThreadRunsOnTheCaller) {
  ParallelFor pool(1, "test-pool");
  const auto caller = std::this_thread::get_id();
  int done = 0;
  pool.run(5, [&](std::size_t) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    ++done;
  });
  EXPECT_EQ(done, 5);
}

// A pool made just before its first job, on one core: its threads start only
// once the caller waits in that job's first task, after the job was handed
// out, and each must still take a task of it. Every task waits (a minute at
// most) until all the pool's threads hold one.
TEST(ParallelFor, ThreadsThatStartAfterTheFirstJobBeganTakePartInIt) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  std::mutex mutex;
  std::condition_variable all_in;
  std::set<std::thread::id> threads;
  bool gave_up = false;
  {
    ParallelFor pool(4, "test-pool");
    pool.run(pool.threads(), [&](std::size_t) {
      std::unique_lock lock(mutex);
      threads.insert(std::this_thread::get_id());
      all_in.notify_all();
      if (!all_in.wait_for(lock, std::chrono::minutes(1),
                           [&] { return threads.size() == 4 || gave_up; }))
        gave_up = true;
    });
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(threads.size(), 4U);
}

// A process held to a few cores gets a pool of as many threads, whatever the
// machine has: more would only take turns on those cores.
TEST(ParallelFor, DefaultThreadsFollowTheCoresTheProcessMayRunOn) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
  for (std::size_t cores : {std::size_t{1}, std::size_t{2}, std::size_t{3}, allowed.size()}) {
    if (cores > allowed.size()) continue;
    cpu_set_t some;
    CPU_ZERO(&some);
    for (std::size_t i = 0; i < cores; ++i) CPU_SET(allowed[i], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
    EXPECT_EQ(ParallelFor::default_threads(), std::min<std::size_t>(cores, 8)) << cores << " cores";
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}
