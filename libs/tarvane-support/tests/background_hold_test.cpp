// Background work held while the player plays or a project opens: it waits
// while either holds it and goes on when both let go or it is asked to stop.

#include "tarvane/support/background_hold.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace tarvane::support {
namespace {

TEST(BackgroundHold, WorkWaitsWhileHeldAndGoesOnWhenLetGoOrStopped) {
  wait_while_background_held();  // not held: returns at once
  hold_background_work(true, BackgroundHolder::playback);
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
  hold_background_work(false, BackgroundHolder::playback);
  worker.join();
  EXPECT_EQ(passed.load(), 2);
  EXPECT_FALSE(background_work_held());
}

// Each holder lets go of its own hold only: work waits until the last one has.
TEST(BackgroundHold, WorkWaitsUntilEveryHolderHasLetGo) {
  constexpr BackgroundHolder kPlayback = BackgroundHolder::playback;
  constexpr BackgroundHolder kOpening = BackgroundHolder::opening;
  struct Step {
    bool held;
    BackgroundHolder by;
    bool held_after;
  };
  const Step steps[] = {
      {true, kOpening, true},    {true, kPlayback, true},  {false, kOpening, true},
      {false, kPlayback, false}, {true, kPlayback, true},  {true, kOpening, true},
      {false, kPlayback, true},  {false, kPlayback, true}, {false, kOpening, false},
      {false, kOpening, false},
  };
  for (const Step& step : steps) {
    hold_background_work(step.held, step.by);
    EXPECT_EQ(background_work_held(), step.held_after)
        << (step.held ? "held" : "let go") << " by " << static_cast<unsigned>(step.by);
  }
  hold_background_work(true, kOpening);
  std::jthread waiting([] { wait_while_background_held(); });
  hold_background_work(false, kOpening);
  waiting.join();  // returns once the last holder let go
}

}  // namespace
}  // namespace tarvane::support
