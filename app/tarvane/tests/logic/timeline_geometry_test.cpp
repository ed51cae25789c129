#include "logic/timeline_geometry.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "non_finite.hpp"

namespace tarvane::shell {
namespace {

using testing::kInf;
using testing::kNaN;

// ----- zoom scale -----

TEST(ZoomScaleTest, PositionAndScaleAreInverse) {
  EXPECT_FLOAT_EQ(zoom_scale(0), 0.05f);
  EXPECT_FLOAT_EQ(zoom_scale(100), 40.0f);
  EXPECT_FLOAT_EQ(zoom_scale(kMinZoomPosition), kMinZoom);
  EXPECT_NEAR(zoom_scale(50), 1.41421f, 1e-4);
  EXPECT_NEAR(zoom_position(3.0), 61.25, 0.01);
  EXPECT_NEAR(zoom_position(1.0), 44.815, 0.001);
  EXPECT_NEAR(zoom_position(zoom_scale(37.5)), 37.5, 1e-4);
}

struct ZoomStepCase {
  const char* name;
  double position;
  double step;
  float scale;
};

class ZoomStepTest : public ::testing::TestWithParam<ZoomStepCase> {};

TEST_P(ZoomStepTest, StaysInsideTheRange) {
  const auto& c = GetParam();
  EXPECT_FLOAT_EQ(zoom_step_scale(c.position, c.step), c.scale) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomStepTest,
    ::testing::Values(ZoomStepCase{"plus at the top stays", 100, 8, 40.0f},
                      ZoomStepCase{"minus at the bottom stays", kMinZoomPosition, -8, kMinZoom},
                      ZoomStepCase{"minus goes on below 0.05", 0, -8,
                                   static_cast<float>(0.05 * std::pow(800.0, -0.08))},
                      ZoomStepCase{"96 plus 8 is 100, not 104", 96, 8, 40.0f},
                      ZoomStepCase{"a NaN position steps to 100", kNaN, -8, 40.0f},
                      ZoomStepCase{"one step multiplies by 800^0.08", 50, 8,
                                   static_cast<float>(0.05 * std::pow(800.0, 0.58))}));

struct FitCase {
  const char* name;
  double viewport;
  std::int32_t end;
  float scale;
};

class FitScaleTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitScaleTest, FillsTheViewport) {
  const auto& c = GetParam();
  EXPECT_FLOAT_EQ(fit_scale(c.viewport, c.end), c.scale) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, FitScaleTest,
                         ::testing::Values(FitCase{"empty timeline", 800, 0, 3.0f},
                                           FitCase{"viewport without width", 0, 100, 3.0f},
                                           FitCase{"NaN viewport", kNaN, 100, 3.0f},
                                           FitCase{"end plus 5 %", 1050, 100, 10.0f},
                                           FitCase{"a short timeline stops at 40", 1000, 1, 40.0f},
                                           // 33 minutes at 30 fps in 1200 px: 0.019 px per frame.
                                           FitCase{"a long timeline fills the viewport", 1200,
                                                   60000,
                                                   static_cast<float>(1200.0 / (60000 * 1.05))},
                                           FitCase{"a day at 60 fps fills 400 px", 400, 5184000,
                                                   static_cast<float>(400.0 / (5184000 * 1.05))},
                                           FitCase{"longer than the widest zoom shows stops there",
                                                   100, 100000000, kMinZoom}));

struct ZoomAroundCase {
  const char* name;
  double requested;
  double anchor;
  ZoomView view;
};

class ZoomAroundTest : public ::testing::TestWithParam<ZoomAroundCase> {};

// From 2 px per frame scrolled to -100.
TEST_P(ZoomAroundTest, KeepsTheAnchorInPlace) {
  const auto& c = GetParam();
  const auto view = zoom_around(2.0f, -100, c.requested, c.anchor);
  EXPECT_FLOAT_EQ(view.scale, c.view.scale) << c.name;
  EXPECT_FLOAT_EQ(view.scroll_x, c.view.scroll_x) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomAroundTest,
    // Frame 100 is at x 100; at 4 px per frame it stays there with scroll -300.
    ::testing::Values(ZoomAroundCase{"zoom in", 4, 100, {4.0f, -300.0f}},
                      ZoomAroundCase{"zoom out near the start stops at 0", 0.5, 80, {0.5f, 0.0f}},
                      ZoomAroundCase{"scale 1000 gives 40", 1000, 0, {40.0f, -100.0f}},
                      ZoomAroundCase{"scale 0 gives the widest", 0, 0, {kMinZoom, -100.0f}},
                      ZoomAroundCase{"NaN scale gives 40", kNaN, 0, {40.0f, -100.0f}},
                      ZoomAroundCase{
                          "NaN anchor keeps frame 0 at the edge", 4, kNaN, {4.0f, 0.0f}}));

TEST(ZoomAnchorFrameTest, ThePlayheadWhileInViewElseTheMiddle) {
  // Playhead 50 at 2 px per frame, scroll -40: x 60 inside a 500 wide view.
  EXPECT_DOUBLE_EQ(zoom_anchor_frame(50, 2.0f, -40, 500), 50);
  EXPECT_DOUBLE_EQ(zoom_anchor_frame(20, 2.0f, -40, 500), 20);  // x 0, on the edge
  // Playhead 300: x 560, out of view; the middle is (250 + 40) / 2.
  EXPECT_DOUBLE_EQ(zoom_anchor_frame(300, 2.0f, -40, 500), 145);
}

// ----- pixels to frames and lanes -----

struct FramesCase {
  const char* name;
  double pixels;
  double scale;
  std::int32_t frames;
};

class FramesForTest : public ::testing::TestWithParam<FramesCase> {};

TEST_P(FramesForTest, RoundsHalvesAwayFromZero) {
  const auto& c = GetParam();
  EXPECT_EQ(frames_for(c.pixels, c.scale), c.frames) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramesForTest,
    ::testing::Values(FramesCase{"12.5 px at 5", 12.5, 5, 3}, FramesCase{"-12.5 px at 5", -12.5, 5, -3},
                      FramesCase{"a seek at 75.5", 151, 2, 76},
                      FramesCase{"NaN", kNaN, 2, 0},
                      FramesCase{"a zero scale saturates", 10, 0, 2147483647}));

TEST(FrameAtTest, NeverNegative) {
  EXPECT_EQ(frame_at(-40, 2), 0);
  EXPECT_EQ(frame_at(151, 2), 76);
}

struct ThresholdCase {
  bool snapping;
  double scale;
  std::int32_t frames;
};

class SnapThresholdTest : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(SnapThresholdTest, IsTenPixelsInFramesAtLeastOne) {
  const auto& c = GetParam();
  EXPECT_EQ(snap_threshold(c.snapping, c.scale), c.frames) << c.scale;
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapThresholdTest,
                         ::testing::Values(ThresholdCase{true, 0.05, 200}, ThresholdCase{true, 4, 3},
                                           ThresholdCase{true, 8, 1}, ThresholdCase{true, 20, 1},
                                           ThresholdCase{true, 40, 1}, ThresholdCase{false, 1, 0},
                                           ThresholdCase{false, 0.05, 0}));

struct LaneCase {
  double y;
  std::int32_t lane;
};

class LaneAtTest : public ::testing::TestWithParam<LaneCase> {};

TEST_P(LaneAtTest, CountsFromTheFirstLane) {
  EXPECT_EQ(lane_at(GetParam().y), GetParam().lane) << GetParam().y;
}

INSTANTIATE_TEST_SUITE_P(Cases, LaneAtTest,
                         ::testing::Values(LaneCase{67, -1}, LaneCase{68, 0}, LaneCase{130, 0},
                                           LaneCase{136, 1}, LaneCase{-5, -2}));

struct MoveLaneCase {
  double grab_y;
  double dy;
  std::int32_t lane;
};

class MoveTargetLaneTest : public ::testing::TestWithParam<MoveLaneCase> {};

TEST_P(MoveTargetLaneTest, KeepsThePressedRowWhileThePointerIsInItThenFollowsTheClipsMiddle) {
  const auto& c = GetParam();
  EXPECT_EQ(move_target_lane(0, c.dy, c.grab_y), c.lane) << c.grab_y << " " << c.dy;
}

// Row 0 spans 68 px from its top (60 of lane, 8 of gap): the clip's middle
// (30 px down) leaves it past -30 and +37, the pointer once it leaves the row.
INSTANTIATE_TEST_SUITE_P(Cases, MoveTargetLaneTest,
                         ::testing::Values(MoveLaneCase{30, -30, 0}, MoveLaneCase{30, 37, 0},
                                           MoveLaneCase{30, -31, -1}, MoveLaneCase{30, 38, 1},
                                           // Taken near its top, the clip's middle is past the
                                           // row before the pointer is.
                                           MoveLaneCase{5, 45, 0}, MoveLaneCase{5, 63, 1},
                                           // Taken near its bottom, it is the other way round.
                                           MoveLaneCase{55, -40, 0}, MoveLaneCase{55, -56, -1},
                                           // The pointer has left the row, the middle not yet.
                                           MoveLaneCase{55, 20, 0}));

TEST(ContentSizeTest, HeightCountsOneBandMoreThanTracks) {
  EXPECT_EQ(content_height(0), 60);
  EXPECT_EQ(content_height(1), 128);
  EXPECT_EQ(content_height(3), 264);
  EXPECT_EQ(content_height(-2), 60);
}

TEST(ContentSizeTest, WidthAddsFiveSeconds) {
  EXPECT_EQ(content_width(0, 30, 1, 2), 300);
  EXPECT_EQ(content_width(100, 24, 1, 1), 220);
  EXPECT_NEAR(content_width(0, 30000, 1001, 1), 149.85, 0.01);
  // No frame rate yet (before the first projection): no margin, no NaN.
  EXPECT_EQ(content_width(0, 0, 0, 3), 0);
}

// ----- scrolling -----

TEST(ClampScrollTest, KeepsTheOffsetInsideTheContent) {
  EXPECT_EQ(clamp_scroll(20, -100), 0);
  EXPECT_EQ(clamp_scroll(-150, -100), -100);
  EXPECT_EQ(clamp_scroll(-40, -100), -40);
  EXPECT_EQ(clamp_scroll(kNaN, -100), 0);
}

// A 200 px view over content reaching to -1000: the span comes into view
// with the least scroll, its start first when it does not fit.
TEST(RevealScrollTest, BringsTheSpanIntoViewWithTheLeastScroll) {
  const struct {
    double start, length, offset, expected;
  } cases[] = {
      {50, 60, 0, 0},        // in view: nothing moves
      {300, 60, 0, -160},    // below the view: it comes in at the end
      {300, 60, -400, -300}, // above it: it comes in at the start
      {300, 500, 0, -300},   // longer than the view: its start shows
      {1150, 60, 0, -1000},  // past the content: as far as it goes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reveal_scroll(c.start, c.length, c.offset, 200, -1000), c.expected) << c.start << " " << c.offset;
  }
}

struct AutoScrollCase {
  const char* name;
  double pointer;
  double speed;
};

class AutoScrollSpeedTest : public ::testing::TestWithParam<AutoScrollCase> {};

// A viewport from x 100, 400 wide: the zones are 100-132 and 468-500.
TEST_P(AutoScrollSpeedTest, GrowsAcrossTheEdgeZones) {
  const auto& c = GetParam();
  EXPECT_DOUBLE_EQ(auto_scroll_speed(c.pointer, 100, 400), c.speed) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoScrollSpeedTest,
    ::testing::Values(AutoScrollCase{"24 inside the start edge", 124, 4},
                      AutoScrollCase{"8 inside the start edge", 108, 12},
                      AutoScrollCase{"on the start edge", 100, 16},
                      AutoScrollCase{"50 beyond the start edge", 50, 16},
                      AutoScrollCase{"32 inside", 132, 0}, AutoScrollCase{"the middle", 300, 0},
                      AutoScrollCase{"8 inside the end edge", 492, -12},
                      AutoScrollCase{"beyond the end edge", 900, -16},
                      AutoScrollCase{"a NaN pointer", kNaN, 0}));

// ----- transitions -----

struct LengthCase {
  const char* name;
  double dx;
  std::int32_t length;
};

class TransitionDragTest : public ::testing::TestWithParam<LengthCase> {};

// A 30-frame transition at 2 px per frame.
TEST_P(TransitionDragTest, GrowsTwiceThePointersTravel) {
  const auto& c = GetParam();
  EXPECT_EQ(transition_drag_length(30, c.dx, 2), c.length) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TransitionDragTest,
                         ::testing::Values(LengthCase{"10 px right", 10, 40},
                                           LengthCase{"3 px right", 3, 33},
                                           LengthCase{"2.5 px rounds away from zero", 2.5, 33},
                                           LengthCase{"far left stops at 1", -500, 1},
                                           LengthCase{"no travel", 0, 30},
                                           LengthCase{"infinite travel", -kInf, 1}));

// ----- the wheel -----

TEST(WheelStepTest, ZoomKeepsTheFrameUnderThePointer) {
  WheelInput in;
  in.zoom_modifier = true;
  in.scale = 1.0f;
  in.dy = 120;
  in.pointer_x = 150;
  in.scroll_x = -50;
  const auto step = wheel_step(in);
  EXPECT_EQ(step.kind, WheelStep::Kind::Zoom);
  EXPECT_NEAR(step.scale, 3.331, 0.001);
  EXPECT_DOUBLE_EQ(step.anchor, 200);
}

TEST(WheelStepTest, ZoomStopsAtTheEndsOfTheRange) {
  WheelInput in;
  in.zoom_modifier = true;
  in.scale = zoom_scale(99);
  in.dy = 1e6;
  EXPECT_FLOAT_EQ(wheel_step(in).scale, 40.0f);
  in.dy = -1e6;
  EXPECT_FLOAT_EQ(wheel_step(in).scale, kMinZoom);
  in.dy = kNaN;
  EXPECT_FLOAT_EQ(wheel_step(in).scale, 40.0f);
}

struct ScrollCase {
  const char* name;
  bool shift;
  double dx;
  double dy;
  WheelStep::Kind kind;
  double scroll;
};

class WheelScrollTest : public ::testing::TestWithParam<ScrollCase> {};

// Offsets (-100, -20), limits (-300, -50).
TEST_P(WheelScrollTest, PicksTheAxis) {
  const auto& c = GetParam();
  WheelInput in;
  in.shift = c.shift;
  in.dx = c.dx;
  in.dy = c.dy;
  in.scale = 2.0f;
  in.scroll_x = -100;
  in.scroll_y = -20;
  in.min_scroll_x = -300;
  in.min_scroll_y = -50;
  const auto step = wheel_step(in);
  EXPECT_EQ(step.kind, c.kind) << c.name;
  EXPECT_DOUBLE_EQ(step.scroll, c.scroll) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WheelScrollTest,
    ::testing::Values(
        ScrollCase{"plain wheel scrolls up", false, 0, 15, WheelStep::Kind::ScrollY, -5},
        ScrollCase{"stops at the top", false, 0, 120, WheelStep::Kind::ScrollY, 0},
        ScrollCase{"stops at the bottom", false, 0, -120, WheelStep::Kind::ScrollY, -50},
        ScrollCase{"horizontal swipe", false, -30, 10, WheelStep::Kind::ScrollX, -130},
        ScrollCase{"a diagonal tie scrolls vertically", false, 10, 10, WheelStep::Kind::ScrollY,
                   -10},
        ScrollCase{"shift scrolls sideways by the vertical delta", true, 0, 40,
                   WheelStep::Kind::ScrollX, -60},
        ScrollCase{"shift with a horizontal swipe does not scroll", true, 30, 0,
                   WheelStep::Kind::ScrollX, -100},
        ScrollCase{"shift stops at the end", true, 0, -900, WheelStep::Kind::ScrollX, -300}));

}  // namespace
}  // namespace tarvane::shell
