#include "tarvane/support/parallel_for.hpp"

#include <gtest/gtest.h>

#include <atomic>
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
