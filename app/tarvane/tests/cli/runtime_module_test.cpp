// The runtime module as the editor loads it: the module carries its own copy
// of the support library, and must still wait on the hold the program's window
// sets while the player plays.

#include <gtest/gtest.h>

#include "runtime/runtime.hpp"
#include "tarvane/support/background_hold.hpp"
#include "tarvane/support/process_state.hpp"

namespace tarvane {
namespace {

TEST(RuntimeModule, TheLoadedModuleWaitsOnTheHoldTheWindowSets) {
  runtime::release();
  const auto loaded = runtime::get();
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  const runtime::Runtime& module = **loaded;

  EXPECT_EQ(&module.process_state(), &support::process_state());
  support::hold_background_work(true, support::BackgroundHolder::playback);
  EXPECT_NE(module.process_state().background_holders, 0U);
  support::hold_background_work(false, support::BackgroundHolder::playback);
  EXPECT_EQ(module.process_state().background_holders, 0U);
}

}  // namespace
}  // namespace tarvane
