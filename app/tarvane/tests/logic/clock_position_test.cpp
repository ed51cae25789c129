/*
 * Checks the two ways to work out the playhead's frame during playback, from elapsed wall time and
 * from the audio clock. Both add the time played to a start frame, and both must give a usable
 * 32-bit frame for extreme or zero input.
 */
#include "logic/clock_position.hpp"

#include <gtest/gtest.h>

#include "logic/saturating.hpp"

namespace tarvane::shell {
namespace {

struct WallCase {
  // Goes into the failure message, not the test's name, so it may hold spaces.
  const char* name;
  std::int32_t start_frame;
  std::int64_t start_ms;
  std::int64_t now_ms;
  std::int32_t fps_num;
  std::int32_t fps_den;
  std::int32_t rate_num;
  std::int32_t rate_den;
  std::int32_t expected;
};

class WallClockTest : public ::testing::TestWithParam<WallCase> {};

TEST_P(WallClockTest, Position) {
  const auto& c = GetParam();
  EXPECT_EQ(wall_clock_position(c.start_frame, c.start_ms, c.now_ms, c.fps_num, c.fps_den,
                                c.rate_num, c.rate_den),
            c.expected)
      << c.name;
}

// Double speed: 1 s at 30 fps and rate 2/1 is 60 frames, so 100 becomes 160. Slow reverse: 0.5 s
// at rate -1/2 is -7.5 frames, cut to -7, hence 93 and not 92. In the last case the elapsed time
// itself does not fit in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WallClockTest,
    ::testing::Values(WallCase{"double speed", 100, 0, 1000, 30, 1, 2, 1, 160},
                      WallCase{"reverse", 100, 0, 500, 30, 1, -2, 1, 70},
                      WallCase{"slow reverse truncates toward zero", 100, 0, 500, 30, 1, -1, 2, 93},
                      WallCase{"rate 0", 100, 0, 5000, 30, 1, 0, 1, 100},
                      WallCase{"clock went backwards", 100, 5000, 0, 30, 1, 1, 1, 100},
                      // The record before the first projection has a 0/0 frame rate.
                      WallCase{"zero frame rate", 100, 0, 5000, 0, 0, 1, 1, 100},
                      WallCase{"zero rate denominator", 100, 0, 5000, 30, 1, 1, 0, 100},
                      WallCase{"beyond 32 bits", 100, 0, kI64Max, 30, 1, 8, 1, kI32Max},
                      WallCase{"below 32 bits", 0, kI64Min, kI64Max, kI32Max, 1, -8, 1, kI32Min}));

TEST(AudioClockTest, Position) {
  // One second at 30000/1001 fps is 29.97 frames, cut to 29: a frame counts only once it is
  // reached.
  EXPECT_EQ(audio_clock_position(0, 48000, 48000, 30000, 1001), 29);
  EXPECT_EQ(audio_clock_position(10, 48000, 0, 30, 1), 10);
  EXPECT_EQ(audio_clock_position(10, 48000, 48000, 0, 0), 10);
  // The start is 64 bits wide here, so it can lie outside the 32-bit result on its own; both ends
  // are clamped.
  EXPECT_EQ(audio_clock_position(kI64Max, UINT64_MAX, 1, kI32Max, 1), kI32Max);
  EXPECT_EQ(audio_clock_position(kI64Min, 0, 48000, 30, 1), kI32Min);
}

}  // namespace
}  // namespace tarvane::shell
