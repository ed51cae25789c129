/*
 * Tests shot_change_ticks, which turns shot changes given as footage frames into the timeline
 * ticks where a clip shows them. The cases vary speed, direction and frame rate, and each expected
 * tick is also checked against source_time_at: the source time there must differ from that one
 * tick earlier. A generated clip, which has no footage, must give no ticks.
 */
#include "tarvane/models/clip_shots.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

// The ranges are taken as given, so a case must make them agree with the speed: 100 source frames
// at speed 2 fill 50 ticks.
Clip clip_of(TimeRange source, TimeRange timeline, Rational speed = {1, 1}, bool reversed = false) {
  Clip c;
  c.id = ClipId{1};
  c.content = ClipSource::Media{MediaId{1}, source};
  c.timeline = timeline;
  c.speed = speed;
  c.reversed = reversed;
  return c;
}

TEST(ClipShots, EachChangeLandsOnTheFirstTickOfItsShot) {
  const Rational r24{24, 1};
  const Rational r25{25, 1};
  const struct {
    const char* what;
    Clip clip;
    // The rate the changes are counted in, which need not be that of the clip's source range:
    // frame 60 at 30 fps is 2 s, so tick 48 at 24 fps.
    Rational footage_rate;
    std::vector<std::int64_t> changes;
    // In ascending order, though the changes are not. Frame 26 at 25 fps comes at 1.04 s, or 24.96
    // ticks, so tick 25 is the first to show it.
    std::vector<std::int64_t> ticks;
  } cases[] = {
      {"at the clip's own rate; the first and the end frame and those outside are no split",
       clip_of(range24(100, 100), range24(10, 100)),
       r24,
       {150, 50, 120, 100, 200, 250},
       {30, 60}},
      {"twice the speed",
       clip_of(range24(100, 100), range24(0, 50), {2, 1}),
       r24,
       {120, 150},
       {10, 25}},
      {"reversed: the earlier shot starts where its last frame shows",
       clip_of(range24(100, 100), range24(0, 100), {1, 1}, true),
       r24,
       {150, 120},
       {50, 80}},
      {"25 fps footage on a 24 fps timeline",
       clip_of(range_at(0, 100, r25), range24(0, 96)),
       r25,
       {50, 26},
       {25, 48}},
      {"30 fps footage cut on a 24 fps timeline, its range counted at 120 a second",
       clip_of(range_at(0, 480, {120, 1}), range24(0, 96)),
       {30, 1},
       {60, 45},
       {36, 48}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shot_change_ticks(c.clip, c.footage_rate, c.changes), c.ticks) << c.what;
    for (const std::int64_t tick : c.ticks) {
      // The picture at the tick is of the new shot, the one before of the old.
      const auto now = c.clip.source_time_at(at24(tick));
      // One tick earlier is still inside the clip, as no expected tick is a clip's first.
      const auto before = c.clip.source_time_at(at24(tick - 1));
      ASSERT_TRUE(now && *now && before && *before);
      EXPECT_NE((*now)->value, (*before)->value) << c.what << " at " << tick;
    }
  }
  Clip generated = clip_of(range24(0, 10), range24(0, 10));
  generated.content = ClipSource(Generator{});
  EXPECT_TRUE(shot_change_ticks(generated, r24, std::vector<std::int64_t>{5}).empty());
}

}  // namespace
}  // namespace tarvane::models
