/*
 * Checks two pieces of clip arithmetic: the frame a dragged keyframe lands on, and the scaling of
 * a path's coordinates in its text form. The keyframe cases run from one table, the path cases
 * stand alone.
 */
#include "logic/clip_geometry.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace tarvane::shell {
namespace {

// `dx` is the pointer's travel and `scale` its length per frame, so dx / scale is the travel in
// frames.
struct TargetCase {
  const char* name;
  std::int32_t pressed;
  double dx;
  double scale;
  std::int32_t start;
  std::int32_t duration;
  std::int32_t target;
};

class KeyframeTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(KeyframeTargetTest, LandsOnWholeFramesInsideTheClip) {
  const auto& c = GetParam();
  EXPECT_EQ(keyframe_target_frame(c.pressed, c.dx, c.scale, c.start, c.duration), c.target);
}

// A travel of 3.0 at scale 2.0 is 1.5 frames and rounds to 2 either way: 122 and 118. The last
// frame is 100 + 50 - 1 = 149. A scale of zero or a NaN travel leaves the keyframe where it was
// pressed.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyframeTargetTest,
    ::testing::Values(TargetCase{"no_travel", 120, 0.0, 2.0, 100, 50, 120},
                      TargetCase{"one_and_a_half_frames_right", 120, 3.0, 2.0, 100, 50, 122},
                      TargetCase{"one_and_a_half_frames_left", 120, -3.0, 2.0, 100, 50, 118},
                      TargetCase{"past_the_last_frame", 120, 1000.0, 2.0, 100, 50, 149},
                      TargetCase{"before_the_start", 120, -1000.0, 2.0, 100, 50, 100},
                      TargetCase{"clip_without_frames", 100, 30.0, 2.0, 100, 0, 100},
                      TargetCase{"zero_scale", 120, 30.0, 0.0, 100, 50, 120},
                      TargetCase{"nan_travel", 120, std::numeric_limits<double>::quiet_NaN(),
                                 2.0, 100, 50, 120}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScaledPathTest, ScalesXAndYSeparately) {
  // x takes the first factor and y the second: 1000 * 0.2 = 200 and 250 * 0.055 = 13.75.
  EXPECT_EQ(scaled_path("M 0.0 500.0 L 1000.0 250.0", 0.2, 0.055), "M 0 27.5 L 200 13.75");
  EXPECT_EQ(scaled_path("M 0 0 L 10 10 Z", 0.5, 2.0), "M 0 0 L 5 20 Z");
  EXPECT_EQ(scaled_path("", 2.0, 2.0), "");
  // Even at scale 1 the text is written anew: the comma comes out as a space.
  EXPECT_EQ(scaled_path("M 1,2 L -3 4", 1.0, 1.0), "M 1 2 L -3 4");
}

}  // namespace
}  // namespace tarvane::shell
