#include "tarvane/support/log.hpp"

#include <gtest/gtest.h>

using namespace tarvane::support;

TEST(Log, CaptureSeesEventsOfEveryLevelWithTheirTarget) {
  LogCapture capture;
  logger("tarvane_test::a")->debug("hidden by the default filter");
  logger("tarvane_test::b")->warn("went {}", "wrong");
  EXPECT_TRUE(capture.contains("hidden by the default filter", "tarvane_test::a"));
  EXPECT_TRUE(capture.contains("went wrong", "tarvane_test::b"));
  EXPECT_FALSE(capture.contains("went wrong", "tarvane_test::a"));
}
