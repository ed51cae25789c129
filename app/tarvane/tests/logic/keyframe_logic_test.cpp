#include "logic/keyframe_logic.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "logic/keyframe_sampling.hpp"
#include "test_timeline.hpp"

namespace tarvane::shell {
namespace {

using testing::clip;
using testing::timeline;
using testing::track;

ui::KeyframeRow row(int tick, float value, int easing = 0) {
  return ui::KeyframeRow{
      .tick = tick, .easing = easing, .value = value, .value_y = 0.0f, .bezier = {}};
}

struct EasingCase {
  int easing;
  double t;
  float expected;
};

class SampleScalarTest : public ::testing::TestWithParam<EasingCase> {};

TEST_P(SampleScalarTest, EasesBetweenKeyframes) {
  const auto& c = GetParam();
  const std::vector<ui::KeyframeRow> rows{row(0, 0.0f, c.easing), row(10, 10.0f)};
  EXPECT_FLOAT_EQ(sample_scalar(rows, 99.0f, c.t), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleScalarTest,
                         ::testing::Values(EasingCase{0, 2.5, 2.5f}, EasingCase{1, 2.5, 0.625f},
                                           EasingCase{2, 2.5, 4.375f}, EasingCase{3, 2.5, 1.5625f},
                                           // Unknown easing numbers are linear.
                                           EasingCase{17, 2.5, 2.5f}, EasingCase{0, -5.0, 0.0f},
                                           EasingCase{0, 10.0, 10.0f},
                                           EasingCase{0, 1000.0, 10.0f}));

TEST(SampleScalarTest, ConstantWithoutKeyframes) {
  EXPECT_EQ(sample_scalar({}, 0.75f, 12.0), 0.75f);
}

TEST(SolveBezierTest, KnownCurves) {
  EXPECT_NEAR(solve_bezier(0.3f, 0.0f, 0.0f, 1.0f, 1.0f), 0.3f, 0.00001f);
  EXPECT_NEAR(solve_bezier(0.5f, 0.42f, 0.0f, 0.58f, 1.0f), 0.5f, 0.00001f);
  EXPECT_EQ(solve_bezier(-1.0f, 0.42f, 0.0f, 0.58f, 1.0f), 0.0f);
  EXPECT_EQ(solve_bezier(2.0f, 0.42f, 0.0f, 0.58f, 1.0f), 1.0f);
  // A bezier row samples through the solver.
  ui::KeyframeRow first = row(0, 0.0f, 4);
  first.bezier = {0.42f, 0.0f, 0.58f, 1.0f};
  const std::vector<ui::KeyframeRow> rows{first, row(10, 10.0f)};
  EXPECT_NEAR(sample_scalar(rows, 0.0f, 5.0), 5.0f, 0.0001f);
}

TEST(SampleTransformTest, FrameIsTakenIntoTheClip) {
  ui::ClipInfo c = clip("1", 100, 50);
  c.kf_rotation = {row(100, 0.0f), row(200, 100.0f)};
  EXPECT_FLOAT_EQ(sample_transform(c, 20).rotation, 0.0f);    // samples 100
  EXPECT_FLOAT_EQ(sample_transform(c, 500).rotation, 49.0f);  // samples 149
  c.duration = 0;
  EXPECT_FLOAT_EQ(sample_transform(c, 500).rotation, 0.0f);  // always 100
}

TEST(SampleTransformTest, VectorAndConstantProperties) {
  ui::ClipInfo c = clip("1", 0, 100);
  c.position_x = 0.25f;
  c.kf_anchor = {
      ui::KeyframeRow{.tick = 0, .easing = 0, .value = 0.0f, .value_y = 1.0f, .bezier = {}},
      ui::KeyframeRow{.tick = 10, .easing = 0, .value = 1.0f, .value_y = 0.0f, .bezier = {}}};
  const auto s = sample_transform(c, 5);
  EXPECT_FLOAT_EQ(s.anchor_x, 0.5f);
  EXPECT_FLOAT_EQ(s.anchor_y, 0.5f);
  EXPECT_FLOAT_EQ(s.position_x, 0.25f);
  EXPECT_FLOAT_EQ(s.scale, 1.0f);
  EXPECT_TRUE(s.anchor_status.has_keyframes);
  EXPECT_FALSE(s.position_status.has_keyframes);
  EXPECT_EQ(s.anchor_status.prev, 0);
  EXPECT_EQ(s.anchor_status.next, 10);
}

struct StatusCase {
  std::int32_t frame;
  ui::KeyframeStatus expected;
};

class KeyframeStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(KeyframeStatusTest, NeighboursOfTheFrame) {
  ui::ClipInfo c = clip("1", 0, 100);
  c.kf_volume = {row(10, 1.0f, 1), row(20, 0.5f, 2), row(30, 1.0f, 3)};
  const auto audio = sample_audio(c, GetParam().frame);
  EXPECT_EQ(audio.status, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyframeStatusTest,
                         ::testing::Values(StatusCase{20, {2, 30, 10, true, true}},
                                           StatusCase{25, {0, 30, 20, true, false}},
                                           StatusCase{5, {0, 10, -1, true, false}},
                                           StatusCase{35, {0, -1, 30, true, false}}));

// A trim may leave keys outside the clip: no arrow, diamond or mark leads
// there, while the value inside still follows them.
TEST(KeyframeStatusTest, KeysOutsideTheClipLeadNowhere) {
  ui::ClipInfo c = clip("1", 12, 13);  // frames 12 to 24
  c.kf_volume = {row(10, 1.0f), row(20, 0.5f), row(30, 0.0f)};
  c.kf_scale = {row(10, 1.0f), row(20, 2.0f), row(30, 3.0f)};
  EXPECT_EQ(sample_audio(c, 15).status, (ui::KeyframeStatus{0, 20, -1, true, false}));
  EXPECT_EQ(sample_audio(c, 24).status, (ui::KeyframeStatus{0, -1, 20, true, false}));
  EXPECT_EQ(sample_transform(c, 24).scale_status, (ui::KeyframeStatus{0, -1, 20, true, false}));
  EXPECT_NEAR(sample_audio(c, 24).value, 0.5f * 0.6f, 1e-6f);
  EXPECT_EQ(transform_keyframe_frames(c), (std::vector<std::int32_t>{20}));
  c.kf_volume = {row(30, 0.0f)};
  EXPECT_FALSE(sample_audio(c, 15).status.has_keyframes);
}

TEST(SampleAudioTest, ConstantVolumeWithoutKeyframes) {
  ui::ClipInfo c = clip("1", 0, 100);
  c.volume = 0.4f;
  const auto audio = sample_audio(c, 50);
  EXPECT_FLOAT_EQ(audio.value, 0.4f);
  EXPECT_EQ(audio.status, (ui::KeyframeStatus{0, -1, -1, false, false}));
}

TEST(TransformKeyframeFramesTest, MergedSortedUnique) {
  ui::ClipInfo c = clip("1", 0, 100);
  c.kf_position = {row(5, 0.0f), row(12, 0.0f)};
  c.kf_scale = {row(12, 1.0f), row(40, 2.0f)};
  c.kf_volume = {row(7, 1.0f)};
  EXPECT_EQ(transform_keyframe_frames(c), (std::vector<std::int32_t>{5, 12, 40}));
}

ui::TimelineView canvas_fixture(ui::ClipInfo c) {
  return timeline({track("v1", 0, {std::move(c)})});
}

TEST(CompensateAnchorTest, UnrotatedAnchorToTopLeft) {
  ui::ClipInfo c = clip("1", 0, 100);
  c.kind = "solid";
  const auto [x, y] = compensate_anchor(canvas_fixture(c), c, 0, 0.0f, 0.0f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(x, -0.5f);
  EXPECT_FLOAT_EQ(y, -0.5f);
}

TEST(CompensateAnchorTest, RotatedLayerStaysInPlace) {
  ui::ClipInfo c = clip("1", 0, 100);
  c.kind = "solid";
  const auto [x, y] = compensate_anchor(canvas_fixture(c), c, 0, 0.0f, 0.0f, 1.0f, 90.0f);
  EXPECT_NEAR(x, 540.0f / 1920.0f, 1e-4f);
  EXPECT_NEAR(y, -960.0f / 1080.0f, 1e-4f);
}

TEST(CompensateAnchorTest, DegenerateCanvasCountsAsOnePixel) {
  ui::ClipInfo c = clip("1", 0, 100);
  c.kind = "solid";
  auto tl = canvas_fixture(c);
  tl.canvas_width = std::numeric_limits<float>::quiet_NaN();
  tl.canvas_height = -5.0f;
  const auto [x, y] = compensate_anchor(tl, c, 0, 0.0f, 0.0f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(x, -0.5f);
  EXPECT_FLOAT_EQ(y, -0.5f);
}

TEST(FindClipTest, ByTrackAndClipId) {
  auto tl = timeline({track("v1", 0, {clip("1", 0, 10)}), track("a1", 1, {clip("2", 5, 10)})});
  const auto found = find_clip(tl, "a1", "2");
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.track_kind, 1);
  EXPECT_EQ(found.clip.start, 5);
  EXPECT_FALSE(find_clip(tl, "v1", "2").found);
  EXPECT_FALSE(find_clip(tl, "a1", "").found);
  EXPECT_FALSE(find_clip(tl, "", "2").found);
  EXPECT_EQ(find_clip(tl, "zz", "2").clip.id, "");
}

TEST(AudioTrackIsVoiceTest, SomeOtherAudioTrackIsTheVoice) {
  auto voice = track("a1", 1, {});
  voice.duck_source = true;
  auto video = track("v1", 0, {});
  video.duck_source = true;
  const auto tl = timeline({video, voice, track("a2", 1, {})});
  EXPECT_TRUE(audio_track_is_voice(tl, "a2"));   // the music's own track is not the voice
  EXPECT_TRUE(audio_track_is_voice(tl, "v1"));
  EXPECT_TRUE(audio_track_is_voice(tl, ""));     // no track: every voice counts
  EXPECT_FALSE(audio_track_is_voice(tl, "a1"));  // the only voice is the given track
  EXPECT_FALSE(audio_track_is_voice(timeline({video, track("a2", 1, {})}), "a2"));
}

TEST(FilterFontsTest, CaseInsensitiveInListOrder) {
  const std::vector<std::string> fonts{"DejaVu Sans", "Noto Serif", "dejavu mono", "ÉLAN Display"};
  EXPECT_EQ(filter_fonts("DEJA", fonts), (std::vector<std::string>{"DejaVu Sans", "dejavu mono"}));
  EXPECT_EQ(filter_fonts("élan", fonts), (std::vector<std::string>{"ÉLAN Display"}));
  EXPECT_EQ(filter_fonts("", fonts), fonts);
  EXPECT_TRUE(filter_fonts("zzz", fonts).empty());
}

}  // namespace
}  // namespace tarvane::shell
