#include "logic/time_format.hpp"

#include <gtest/gtest.h>

namespace tarvane::shell {
namespace {

struct TimecodeCase {
  std::int64_t frame;
  std::int64_t num;
  std::int64_t den;
  bool drop;
  const char* text;
};

class TimecodeTest : public ::testing::TestWithParam<TimecodeCase> {};

TEST_P(TimecodeTest, FormatsFrame) {
  const auto& c = GetParam();
  EXPECT_EQ(format_timecode(c.frame, c.num, c.den, c.drop), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimecodeTest,
    ::testing::Values(TimecodeCase{3723, 30, 1, false, "00:02:04:03"},
                      TimecodeCase{3723 * 30 + 4, 30, 1, false, "01:02:03:04"},
                      TimecodeCase{0, 30, 1, false, "00:00:00:00"},
                      TimecodeCase{0, 30000, 1001, true, "00:00:00;00"},
                      TimecodeCase{29, 30, 1, false, "00:00:00:29"},
                      TimecodeCase{30, 30, 1, false, "00:00:01:00"},
                      TimecodeCase{1799, 30000, 1001, true, "00:00:59;29"},
                      TimecodeCase{1800, 30000, 1001, true, "00:01:00;02"},
                      TimecodeCase{17982, 30000, 1001, true, "00:10:00;00"},
                      TimecodeCase{107892, 30000, 1001, true, "01:00:00;00"},
                      TimecodeCase{10'800'000, 30, 1, false, "100:00:00:00"},
                      TimecodeCase{-1, 30, 1, false, "00:00:-1:29"},
                      // 24000/1001 counts at 24 frames per second.
                      TimecodeCase{48, 24000, 1001, false, "00:00:02:00"},
                      // The record before the first projection carries a 0/0 rate.
                      TimecodeCase{0, 0, 0, false, "00:00:00:00"},
                      TimecodeCase{0, 0, 0, true, "00:00:00;00"},
                      TimecodeCase{61, 30, 0, false, "00:01:01:00"},
                      TimecodeCase{5, -30, 1, false, "00:00:05:00"}));

TEST(TimecodeTest, ExtremeValuesStayDefined) {
  EXPECT_FALSE(format_timecode(INT64_MIN, 1, 1, false).empty());
  EXPECT_FALSE(format_timecode(INT64_MAX, INT64_MAX, 1, true).empty());
  EXPECT_FALSE(format_timecode(INT64_MIN, 30000, 1001, true).empty());
}

}  // namespace
}  // namespace tarvane::shell
