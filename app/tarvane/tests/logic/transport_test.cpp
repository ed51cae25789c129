/*
 * Checks the transport arithmetic by value: each test passes plain numbers to free functions and
 * compares what they return. The tests share no state, so they can run in any order. A mark of -1
 * means not set, and both ends of a range are frame positions. The PlayRange that play_range
 * returns is also the type tick_step takes to decide where playback ends or wraps.
 */
#include "logic/transport.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tarvane::shell {
namespace {

TEST(PlayRangeTest, MarkedRangeOrWholeTimeline) {
  struct Case {
    std::int32_t in, out, end;
    PlayRange range;
  };
  // The flag is true only if both marks are set and the range is not empty once the out point is
  // cut to the end: 10 to 200 on a timeline of 90 gives 10 to 90.
  const std::vector<Case> cases{
      {-1, -1, 90, {false, 0, 90}},  // no marks
      {10, 50, 90, {true, 10, 50}},  // a marked range
      {10, 200, 90, {true, 10, 90}},  // out point beyond the end
      {50, 50, 90, {false, 0, 90}},  // empty range
      {-1, 50, 90, {false, 0, 90}},  // out point only
      {10, -1, 90, {false, 0, 90}},  // in point only
      {-1, -1, 0, {false, 0, 0}},    // empty timeline
  };
  for (const auto& c : cases) EXPECT_EQ(play_range(c.in, c.out, c.end), c.range) << c.in << " " << c.out;
}

TEST(ShuttleRateTest, SuccessivePressesDoubleUpToEight) {
  std::vector<std::int32_t> forward;
  bool playing = false;
  std::int32_t rate = 1;
  for (int press = 0; press < 5; ++press) {
    rate = forward_shuttle_rate(playing, rate);
    // The first press comes from a stop and gives 1; only later presses count as playing and
    // double the rate.
    playing = true;
    forward.push_back(rate);
  }
  EXPECT_EQ(forward, (std::vector<std::int32_t>{1, 2, 4, 8, 8}));

  std::vector<std::int32_t> reverse;
  // The rate is still 8 from the forward presses, so the first reverse press also shows that a
  // stopped transport ignores the old rate.
  playing = false;
  for (int press = 0; press < 5; ++press) {
    rate = reverse_shuttle_rate(playing, rate);
    playing = true;
    reverse.push_back(rate);
  }
  EXPECT_EQ(reverse, (std::vector<std::int32_t>{-1, -2, -4, -8, -8}));
}

TEST(ShuttleRateTest, TurningRoundStartsAtOne) {
  EXPECT_EQ(forward_shuttle_rate(true, -4), 1);   // L while playing backward
  EXPECT_EQ(reverse_shuttle_rate(true, 4), -1);   // J while playing forward
  EXPECT_EQ(forward_shuttle_rate(false, 4), 1);   // L from a stop
  EXPECT_EQ(reverse_shuttle_rate(false, -4), -1);  // J from a stop
}

TEST(SteppedPlayheadTest, StaysOnTheTimeline) {
  EXPECT_EQ(stepped_playhead(0, -1, 90), 0);
  EXPECT_EQ(stepped_playhead(90, 1, 90), 90);
  EXPECT_EQ(stepped_playhead(10, 1, 90), 11);
  EXPECT_EQ(stepped_playhead(10, -1, 90), 9);
  EXPECT_EQ(stepped_playhead(0, 1, 0), 0);  // empty timeline
  // Adding 1 to the largest int32 in 32 bits would overflow, so this row needs the limit to hold
  // without that sum.
  EXPECT_EQ(stepped_playhead(2147483647, 1, 90), 90);
}

TEST(MarksTest, InAndOutNeverCross) {
  struct Case {
    const char* name;
    bool out;  // mark_out, else mark_in
    Marks before;
    std::int32_t playhead;
    Marks after;
  };
  // A mark set on or past the other one clears it: in at 50 with out at 50 leaves {50, -1}.
  const std::vector<Case> cases{
      {"in before out", false, {-1, 50}, 10, {10, 50}},
      {"in at the out point clears it", false, {-1, 50}, 50, {50, -1}},
      {"in after the out point clears it", false, {5, 50}, 60, {60, -1}},
      {"in without out", false, {-1, -1}, 0, {0, -1}},
      {"out after in", true, {10, -1}, 40, {10, 40}},
      {"out at frame 0 does nothing", true, {-1, 30}, 0, {-1, 30}},
      {"out at the in point clears it", true, {40, -1}, 40, {-1, 40}},
      {"out before the in point clears it", true, {40, 80}, 20, {-1, 20}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.out ? marked_out(c.before, c.playhead) : marked_in(c.before, c.playhead), c.after) << c.name;
  }
}

TEST(TickStepTest, EndsOfTheRange) {
  using K = TickStep::Kind;
  struct Case {
    const char* name;
    std::int32_t position, rate;
    PlayRange range;
    bool looping;
    TickStep step;
  };
  const PlayRange whole{false, 0, 90};
  const PlayRange marked{true, 10, 50};
  // Advance returns the position as given, so the rate's sign only selects which end is tested. A
  // wrap drops the overshoot: 95 goes to 0, not 5.
  const std::vector<Case> cases{
      {"forward inside", 40, 1, whole, false, {K::Advance, 40}},
      {"forward at the end stops there", 90, 1, whole, false, {K::Finish, 90}},
      {"forward past the end stops on it", 120, 2, whole, false, {K::Finish, 90}},
      {"forward looping wraps to 0", 95, 1, whole, true, {K::Wrap, 0}},
      {"forward looping wraps to the in point", 50, 1, marked, true, {K::Wrap, 10}},
      {"backward inside", 20, -1, marked, false, {K::Advance, 20}},
      {"backward at the start stops there", 10, -2, marked, false, {K::Finish, 10}},
      {"backward looping wraps to the out point", 3, -1, marked, true, {K::Wrap, 50}},
      {"looping over an empty range stops", 0, 1, PlayRange{false, 0, 0}, true, {K::Finish, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(tick_step(c.position, c.rate, c.range, c.looping), c.step) << c.name;
}

TEST(ClockMsTest, SaturatesAtTheTopOfTheRange) {
  EXPECT_EQ(clock_ms(0), 0);
  EXPECT_EQ(clock_ms(1234), 1234);
  // A plain cast to 32 bits would keep only the low bits of 2^40, which are 0, and send the clock
  // back to the start.
  EXPECT_EQ(clock_ms(std::uint64_t{1} << 40), 2147483647);
}

}  // namespace
}  // namespace tarvane::shell
