// Background work held while the player plays: it waits while held and goes
// on when let go or asked to stop.

#include "tarvane/support/background_hold.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace tarvane::support {
namespace {

TEST(BackgroundHold, WorkWaitsWhileHeldAndGoesOnWhenLetGoOrStopped) {
  wait_while_background_held();  // not held: returns at once
  hold_background_work(true);
  EXPECT_TRUE(background_work_held());
  std::atomic<int> passed{0};
  std::promise<void> waiting;
  std::jthread worker([&] {
    waiting.set_value();
    wait_while_background_held();
    ++passed;
  });
  std::jthread stopped([&](const std::stop_token& stop) {
    wait_while_background_held(stop);
    // Stopped while held: it returns without the hold let go.
    if (background_work_held()) ++passed;
  });
  waiting.get_future().wait();
  stopped.request_stop();
  stopped.join();
  EXPECT_EQ(passed.load(), 1);
  hold_background_work(false);
  worker.join();
  EXPECT_EQ(passed.load(), 2);
  EXPECT_FALSE(background_work_held());
}

}  // namespace
}  // namespace tarvane::support
