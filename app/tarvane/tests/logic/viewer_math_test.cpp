#include "logic/viewer_math.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "non_finite.hpp"
#include "test_timeline.hpp"

namespace tarvane::shell {
namespace {

using testing::clip;
using testing::timeline;
using testing::track;

using testing::kInf;
using testing::kNaN;

// ----- zoom and pan -----

struct ClampCase {
  const char* name;
  float zoom;
  float pan_x;
  float pan_y;
  ui::ViewerTransform expected;
};

class ClampPanTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ClampPanTest, LimitsZoomAndPan) {
  const auto& c = GetParam();
  // 1920 x 1080 content in a 960 x 540 view: fit 0.5.
  EXPECT_EQ(clamp_pan(1920, 1080, 960, 540, c.zoom, c.pan_x, c.pan_y), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClampPanTest,
    ::testing::Values(ClampCase{"zoom above 8", 20.0f, 0, 0, {0, 0, 8.0f}},
                      ClampCase{"zoom 0", 0.0f, 0, 0, {0, 0, 0.1f}},
                      ClampCase{"NaN zoom", kNaN, 0, 0, {0, 0, 1.0f}},
                      ClampCase{"infinite zoom", -kInf, 0, 0, {0, 0, 1.0f}},
                      ClampCase{"fitted content does not pan", 1.0f, 100, -50, {0, 0, 1.0f}},
                      ClampCase{"zoom 2 limits", 2.0f, 1000, -1000, {480, -270, 2.0f}},
                      ClampCase{"inside the limit", 2.0f, 100, -100, {100, -100, 2.0f}},
                      ClampCase{"NaN pan", 2.0f, kNaN, 10, {0, 10, 2.0f}}));

TEST(ClampPanTest, DegenerateSizesFitAsOne) {
  // Any non-positive or NaN size uses fit 1: 100 x 100 content at zoom 2 in a
  // 0-wide view may pan by (200 - 0) / 2 horizontally.
  EXPECT_EQ(clamp_pan(100, 100, 0, 100, 2.0f, 500, 500), (ui::ViewerTransform{100, 50, 2.0f}));
  EXPECT_EQ(clamp_pan(kNaN, 100, 100, 100, 2.0f, 500, 500).zoom, 2.0f);
  EXPECT_EQ(clamp_pan(-100, -100, 100, 100, 8.0f, 5, 5), (ui::ViewerTransform{0, 0, 8.0f}));
}

TEST(PanByTest, AddsThenClamps) {
  EXPECT_EQ(pan_by(1920, 1080, 960, 540, 2.0f, 400, 0, 200, 30),
            (ui::ViewerTransform{480, 30, 2.0f}));
}

TEST(ZoomAtTest, KeepsThePointUnderThePointer) {
  // a = (720, 270) - (480, 270) = (240, 0); pan = 240 - 240 * 2.
  EXPECT_EQ(zoom_at(1920, 1080, 960, 540, 1.0f, 0, 0, 720, 270, 2.0f),
            (ui::ViewerTransform{-240, 0, 2.0f}));
  // An old zoom of 0 uses ratio 1.
  EXPECT_EQ(zoom_at(1920, 1080, 960, 540, 0.0f, 100, 50, 720, 270, 4.0f),
            (ui::ViewerTransform{100, 50, 4.0f}));
  EXPECT_EQ(zoom_at(1920, 1080, 960, 540, kNaN, 100, 50, 720, 270, 4.0f),
            (ui::ViewerTransform{100, 50, 4.0f}));
}

// ----- layers -----

ui::ClipInfo solid(std::string id, int start = 0, int duration = 100) {
  ui::ClipInfo c = clip(std::move(id), start, duration);
  c.kind = "solid";
  return c;
}

// 1920 x 1080 canvas in a 960 x 540 view at zoom 1: S = 0.5, origin (0, 0).
const ViewGeometry kView{.view_w = 960, .view_h = 540, .zoom = 1.0f, .pan_x = 0, .pan_y = 0};

TEST(PickClipTest, FirstTrackWinsAndOffCanvasMisses) {
  auto big = solid("big");
  big.scale = 2.0f;
  auto muted = track("aud", 1, {solid("on-audio")});
  auto hidden = track("off", 0, {solid("disabled")});
  hidden.enabled = false;
  const auto tl = timeline({muted, hidden, track("v1", 0, {solid("late", 200, 10), solid("top")}),
                            track("v2", 0, {big})});
  EXPECT_EQ(pick_clip(tl, 10, 100, 100, kView), (ui::ClipSelection{"top", "v1", {"top"}}));
  // Outside the canvas nothing is hit, even where the scaled layer reaches.
  EXPECT_EQ(pick_clip(tl, 10, -5, 100, kView), ui::ClipSelection{});
  // At frame 205 "late" holds the frame and comes first on its track.
  EXPECT_EQ(pick_clip(tl, 205, 100, 100, kView).clip, "late");
  // A NaN zoom counts as 1; a NaN pan puts the canvas nowhere.
  EXPECT_EQ(pick_clip(tl, 10, 100, 100, ViewGeometry{960, 540, kNaN, 0, 0}).clip, "top");
  EXPECT_EQ(pick_clip(tl, 10, 100, 100, ViewGeometry{960, 540, -3, kNaN, 0}), ui::ClipSelection{});
}

TEST(PointInClipTest, NeedsTheFrameAndTheLayer) {
  auto half = solid("h");
  half.scale = 0.5f;  // 960 x 540 centred: canvas 480..1440
  auto media = clip("m", 0, 100);
  media.media = "42";
  media.content_width = 100;
  media.content_height = 100;  // fitted: 1080 x 1080 centred
  const auto tl = timeline({track("v1", 0, {half}), track("v2", 0, {media})});
  EXPECT_TRUE(point_in_clip(tl, "h", 10, 480, 270, kView));
  EXPECT_FALSE(point_in_clip(tl, "h", 10, 100, 270, kView));
  EXPECT_FALSE(point_in_clip(tl, "h", 100, 480, 270, kView));  // clip ended
  EXPECT_FALSE(point_in_clip(tl, "", 10, 480, 270, kView));
  EXPECT_TRUE(point_in_clip(tl, "m", 10, 480 - 269, 270, kView));
  EXPECT_FALSE(point_in_clip(tl, "m", 10, 480 - 271, 270, kView));
}

TEST(SelectionOverlayTest, CornersAnchorAndHandle) {
  const auto tl = timeline({track("v1", 0, {solid("s")})});
  const auto o = selection_overlay(tl, "s", 5, kView, false, ui::TransformEdit{});
  ASSERT_TRUE(o.valid);
  EXPECT_FLOAT_EQ(o.x0, 0);
  EXPECT_FLOAT_EQ(o.y0, 0);
  EXPECT_FLOAT_EQ(o.x2, 960);
  EXPECT_FLOAT_EQ(o.y2, 540);
  EXPECT_FLOAT_EQ(o.x3, 0);
  EXPECT_FLOAT_EQ(o.y3, 540);
  EXPECT_FLOAT_EQ(o.anchor_x, 480);
  EXPECT_FLOAT_EQ(o.anchor_y, 270);
  EXPECT_FLOAT_EQ(o.handle_x, 480);
  EXPECT_FLOAT_EQ(o.handle_y, 566);

  // A live edit replaces the sampled transform.
  ui::TransformEdit live;
  live.anchor_x = live.anchor_y = 0.5f;
  live.scale = 0.5f;
  const auto l = selection_overlay(tl, "s", 5, kView, true, live);
  EXPECT_FLOAT_EQ(l.x0, 240);
  EXPECT_FLOAT_EQ(l.y2, 405);

  EXPECT_FALSE(selection_overlay(tl, "s", 500, kView, false, ui::TransformEdit{}).valid);
  EXPECT_FALSE(selection_overlay(tl, "zz", 5, kView, false, ui::TransformEdit{}).valid);
}

// A caption whose canvas-sized picture draws a 400 x 100 box 300 canvas
// pixels below its centre, over a video that fills the canvas.
ui::TimelineView caption_over_video(float scale, float rotation) {
  auto caption = clip("t", 0, 100);
  caption.kind = "text";
  caption.content_width = 1920;
  caption.content_height = 1080;
  caption.box_width = 400;
  caption.box_height = 100;
  caption.box_y = 300;
  caption.scale = scale;
  caption.rotation = rotation;
  auto video = clip("v", 0, 100);
  video.media = "7";
  video.content_width = 1920;
  video.content_height = 1080;
  return timeline({track("titles", 3, {caption}), track("video", 0, {video})});
}

TEST(CanvasBoxTest, ACaptionIsPickedAndOutlinedByWhatItDraws) {
  struct Case {
    const char* name;
    float scale;
    float rotation;
    float x, y;  // view point
    const char* picked;
  };
  // The box's centre lies at canvas (960, 840) unscaled: view (480, 420).
  const std::vector<Case> cases{
      {"on the caption", 1, 0, 480, 420, "t"},
      {"beside the caption", 1, 0, 300, 420, "v"},
      {"the canvas centre", 1, 0, 480, 270, "v"},
      {"on the caption, scaled", 2, 0, 480, 530, "t"},
      {"the unscaled box, scaled away", 2, 0, 480, 420, "v"},
      {"on the caption, turned upside down", 1, 180, 480, 120, "t"},
  };
  for (const Case& c : cases) {
    const auto tl = caption_over_video(c.scale, c.rotation);
    EXPECT_EQ(pick_clip(tl, 5, c.x, c.y, kView).clip, c.picked) << c.name;
    EXPECT_EQ(point_in_clip(tl, "t", 5, c.x, c.y, kView), std::string(c.picked) == "t") << c.name;
  }
  const auto o = selection_overlay(caption_over_video(1, 0), "t", 5, kView, false, ui::TransformEdit{});
  ASSERT_TRUE(o.valid);
  EXPECT_FLOAT_EQ(o.x0, 380);
  EXPECT_FLOAT_EQ(o.y0, 395);
  EXPECT_FLOAT_EQ(o.x2, 580);
  EXPECT_FLOAT_EQ(o.y2, 445);
  // The anchor point is the picture's, where scaling and turning pivot.
  EXPECT_FLOAT_EQ(o.anchor_x, 480);
  EXPECT_FLOAT_EQ(o.anchor_y, 270);
  // A crop keeps the left half of the box where it was: only that half is
  // picked and outlined; the anchor point stays the picture's.
  auto cropped = caption_over_video(1, 0);
  cropped.tracks[0].clips[0].crop_w = 0.5f;
  cropped.tracks[0].clips[0].crop_h = 1.0f;
  EXPECT_EQ(pick_clip(cropped, 5, 430, 420, kView).clip, "t");
  EXPECT_EQ(pick_clip(cropped, 5, 530, 420, kView).clip, "v");
  EXPECT_EQ(pick_clip(cropped, 5, 480, 270, kView).clip, "v");
  const auto half = selection_overlay(cropped, "t", 5, kView, false, ui::TransformEdit{});
  ASSERT_TRUE(half.valid);
  EXPECT_FLOAT_EQ(half.x0, 380);
  EXPECT_FLOAT_EQ(half.y0, 395);
  EXPECT_FLOAT_EQ(half.x2, 480);
  EXPECT_FLOAT_EQ(half.y2, 445);
  EXPECT_FLOAT_EQ(half.anchor_x, 480);
  EXPECT_FLOAT_EQ(half.anchor_y, 270);
}

ui::TimelineView rotated(float rotation) {
  auto s = solid("s");
  s.rotation = rotation;
  return timeline({track("v1", 0, {s})});
}

// A drag around the pivot (480, 270) from angle 0 to `degrees`.
ui::TransformEdit rotate_by(float start_rotation, float degrees, float snap) {
  const float r = degrees * 0.017453292f;
  return place_rotate(rotated(start_rotation), "s", 0, 580, 270, 480 + 100 * std::cos(r),
                      270 + 100 * std::sin(r), kView, snap);
}

struct RotateCase {
  float start;
  float drag;
  float snap;
  float expected;
};

class PlaceRotateTest : public ::testing::TestWithParam<RotateCase> {};

TEST_P(PlaceRotateTest, SnapsToRightAngles) {
  const auto& c = GetParam();
  const auto e = rotate_by(c.start, c.drag, c.snap);
  ASSERT_TRUE(e.valid);
  EXPECT_NEAR(e.rotation, c.expected, 1e-3f);
  EXPECT_TRUE(e.changed);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceRotateTest,
                         ::testing::Values(RotateCase{85, 3, 6, 90}, RotateCase{85, 10, 4, 95},
                                           RotateCase{170, 20, 0, -170},
                                           RotateCase{-100, -80, 0, 180},
                                           RotateCase{10, -5, 6, 0}));

TEST(PlaceScaleTest, ScalesByDistanceWithAFloor) {
  const auto tl = rotated(0);
  EXPECT_FLOAT_EQ(place_scale(tl, "s", 0, 580, 270, 680, 270, kView).scale, 2.0f);
  const auto tiny = place_scale(tl, "s", 0, 580, 270, 481, 270, kView);
  EXPECT_FLOAT_EQ(tiny.scale, 0.05f);
  EXPECT_TRUE(tiny.changed);
  // Starting on the pivot gives no edit.
  EXPECT_EQ(place_scale(tl, "s", 0, 480, 270, 600, 270, kView), ui::TransformEdit{});
  EXPECT_FALSE(place_scale(tl, "s", 0, kNaN, 270, 600, 270, kView).valid);
}

TEST(PlaceMoveTest, SnapsTheAnchorToTheCentreLines) {
  const auto tl = rotated(0);
  // 7 view pixels are 14 canvas pixels: within 8 / 0.5 = 16, so it snaps.
  const auto near = place_move(tl, "s", 0, 100, 100, 107, 100, kView, 8);
  EXPECT_TRUE(near.snap_v);
  EXPECT_TRUE(near.snap_h);
  EXPECT_FLOAT_EQ(near.position_x, 0);
  EXPECT_FALSE(near.changed);
  EXPECT_FLOAT_EQ(near.guide_x, 480);
  EXPECT_FLOAT_EQ(near.guide_y, 270);
  const auto far = place_move(tl, "s", 0, 100, 100, 109, 100, kView, 8);
  EXPECT_FALSE(far.snap_v);
  EXPECT_FLOAT_EQ(far.position_x, 18.0f / 1920.0f);
  EXPECT_TRUE(far.changed);
  EXPECT_FLOAT_EQ(far.scale, 1.0f);
  EXPECT_FLOAT_EQ(far.opacity, 1.0f);
}

TEST(NudgeLayerTest, MovesByCanvasPixels) {
  const auto e = nudge_layer(rotated(0), "s", 0, 10, 0);
  EXPECT_TRUE(e.valid);
  EXPECT_FLOAT_EQ(e.position_x, 10.0f / 1920.0f);
  EXPECT_FLOAT_EQ(e.position_y, 0);
  EXPECT_TRUE(e.changed);
  EXPECT_FALSE(nudge_layer(rotated(0), "s", 0, 0, 0).changed);
}

// A clip left selected after a trim elsewhere, stepped through with the
// arrow keys at a frame it does not cover: not moved, so the keys step the
// playhead instead of moving a picture the player does not show.
TEST(NudgeLayerTest, AClipNotShownAtTheFrameIsNotNudged) {
  const auto tl = timeline({track("v1", 0, {solid("a", 0, 180), solid("b", 180, 60)})});
  EXPECT_TRUE(nudge_layer(tl, "a", 179, -1, 0).valid);
  EXPECT_FALSE(nudge_layer(tl, "a", 180, -1, 0).valid);
  EXPECT_FALSE(nudge_layer(tl, "b", 179, -1, 0).valid);
  EXPECT_TRUE(nudge_layer(tl, "b", 180, -1, 0).valid);
}

// The anchor handle (at the view's centre, 480, 270) grabbed on it or
// beside it moves by the pointer's travel, and the layer stays.
TEST(PlaceAnchorTest, TheAnchorFollowsThePointerFromWhereItWasGrabbed) {
  struct Case {
    float press_x, press_y, x, y;
    float anchor_x, anchor_y, position_x, position_y;
    bool changed;
  };
  const Case cases[] = {
      {480, 270, 0, 0, 0, 0, -0.5f, -0.5f, true},
      // Grabbed 6 px below its centre and moved sideways: it does not jump down.
      {480, 276, 520, 276, 0.5f + 80.0f / 1920.0f, 0.5f, 80.0f / 1920.0f, 0, true},
      {488, 262, 8, -8, 0, 0, -0.5f, -0.5f, true},
      // Pressed beside it and not moved: nothing changes.
      {485, 274, 485, 274, 0.5f, 0.5f, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "press " << c.press_x << "," << c.press_y << " to " << c.x << "," << c.y);
    const auto e = place_anchor(rotated(0), "s", 0, c.press_x, c.press_y, c.x, c.y, kView);
    EXPECT_TRUE(e.valid);
    EXPECT_NEAR(e.anchor_x, c.anchor_x, 1e-6);
    EXPECT_NEAR(e.anchor_y, c.anchor_y, 1e-6);
    EXPECT_NEAR(e.position_x, c.position_x, 1e-6);
    EXPECT_NEAR(e.position_y, c.position_y, 1e-6);
    EXPECT_EQ(e.changed, c.changed);
  }
}

TEST(PlaceAnchorTest, ALayerWithoutAreaHasNoAnchorToPlace) {
  auto flat = solid("s");
  flat.scale = 0.0f;
  EXPECT_FALSE(place_anchor(timeline({track("v1", 0, {flat})}), "s", 0, 0, 0, 0, 0, kView).valid);
}

TEST(LayerEditTest, NoEditableLayerIsInvalid) {
  auto locked = track("v1", 0, {solid("s")}, true);
  auto generic = clip("g", 0, 100);  // neither media nor a drawable generated kind
  const auto tl = timeline({locked, track("v2", 0, {generic}), track("a1", 1, {solid("a")})});
  for (const char* id : {"s", "g", "a", "missing"}) {
    EXPECT_EQ(nudge_layer(tl, id, 0, 1, 1), ui::TransformEdit{}) << id;
    EXPECT_EQ(place_move(tl, id, 0, 0, 0, 5, 5, kView, 8), ui::TransformEdit{}) << id;
  }
  // A view scale that underflows to 0 leaves no layer to drag.
  EXPECT_FALSE(
      place_move(rotated(0), "s", 0, 0, 0, 5, 5, ViewGeometry{1e-45f, 540, 1, 0, 0}, 8).valid);
  EXPECT_TRUE(place_move(rotated(0), "s", 0, 0, 0, 5, 5, ViewGeometry{960, 540, 1, 0, 0}, 8).valid);
}

}  // namespace
}  // namespace tarvane::shell
