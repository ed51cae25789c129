#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

Clip media_clip(std::int64_t start, std::int64_t dur, TimeRange source) {
  Clip c;
  c.id = ClipId{1};
  c.content = ClipSource::Media{MediaId{1}, source};
  c.timeline = range24(start, dur);
  return c;
}

TEST(ClipTransform, Validate) {
  struct Case {
    ClipTransform t;
    const char* error;
  };
  const Case cases[] = {
      {ClipTransform{{0, 0}, {0.5f, 0.5f}, 0.0001f, 0, 1.0f}, nullptr},
      {ClipTransform{{0, 0}, {0.5f, 0.5f}, 0.0f, 0, 1.0f}, "invalid transform: scale must be positive"},
      {ClipTransform{{0, 0}, {0.5f, 0.5f}, 0.0f, NAN, 1.0f}, "invalid transform: non-finite component"},
      {ClipTransform{{0, 0}, {0.5f, 0.5f}, 1.0f, 0, 1.01f}, "invalid transform: opacity must be in 0..=1"},
  };
  for (const Case& c : cases) {
    auto r = c.t.validate();
    if (c.error == nullptr) {
      EXPECT_TRUE(r);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().message(), c.error);
    }
  }
}

TEST(CropRect, Validate) {
  EXPECT_TRUE((CropRect{0.5f, 0, 0.5f, 1}).validate());
  EXPECT_TRUE((CropRect{0, 0, 0.01f, 1}).validate());
  EXPECT_EQ((CropRect{0.6f, 0, 0.5f, 1}).validate().error().message(),
            "invalid parameter: crop: kept region must lie inside the frame");
  EXPECT_EQ((CropRect{0, 0, 0.009f, 1}).validate().error().message(),
            "invalid parameter: crop: kept region must be at least 0.01 per axis");
  EXPECT_EQ((CropRect{INFINITY, 0, 1, 1}).validate().error().message(),
            "invalid parameter: crop: non-finite component");
}

TEST(AnimatedTransform, PropertyEdits) {
  AnimatedTransform t;
  EXPECT_EQ(t.set_param_constant(ClipParam::opacity(), ParamValue::vec2(5, 5)).error().text,
            "expected a scalar value, got a vec2");
  EXPECT_EQ(t.set_param_constant(ClipParam::position(), ParamValue::scalar(1)).error().text,
            "expected a vec2 value, got a scalar");
  EXPECT_EQ(t.set_param_constant(ClipParam::anchor_point(), ParamValue::vec2(NAN, 0)).error().message(),
            "invalid transform: non-finite anchor");
  EXPECT_EQ(t.set_param_constant(ClipParam::speed(), ParamValue::scalar(1)).error().text,
            "parameter is not a clip transform property");
  EXPECT_EQ(t.remove_param_keyframe(ClipParam::scale(), 0).error().text, "no Scale keyframe at tick 0");
  ASSERT_TRUE(t.set_param_keyframe(ClipParam::scale(), 48, ParamValue::scalar(2), Easing::linear()));
  EXPECT_EQ(t.scale.keyframes()->size(), 1u);
  EXPECT_EQ(t.set_param_keyframe(ClipParam::scale(), 0, ParamValue::scalar(2), Easing::bezier(3, 0, 0, 0))
                .error()
                .text,
            "bezier easing x control points must be in 0..=1");
  ASSERT_TRUE(t.remove_param_keyframe(ClipParam::scale(), 48));
  EXPECT_EQ(t.scale, Param::constant(2.0f));
  // set_at keys keyframed properties and replaces constants.
  t.rotation = Param::keyframed({{0, 0.0f, {}}});
  t.set_at(10, ClipTransform{{1, 1}, {0.5f, 0.5f}, 3, 45, 0.5f});
  EXPECT_EQ(t.rotation.keyframes()->size(), 2u);
  EXPECT_EQ(t.scale, Param::constant(3.0f));
}

TEST(Clip, SourceTimeAt) {
  // Timeline and media both 24/1.
  Clip c = media_clip(100, 50, range24(10, 100));
  EXPECT_EQ(c.source_time_at(at24(150)).value(), std::nullopt);
  EXPECT_EQ(c.source_time_at(at24(100)).value()->value, 10);
  c.reversed = true;
  EXPECT_EQ(c.source_time_at(at24(100)).value()->value, 109);
  c.reversed = false;
  c.speed = {2, 1};
  EXPECT_EQ(c.source_time_at(at24(110)).value()->value, 30);
  c.speed = {1, 3};
  EXPECT_EQ(c.source_time_at(at24(110)).value()->value, 13);
  // Past the end of the source: clamped to the last tick.
  c.speed = {4, 1};
  EXPECT_EQ(c.source_time_at(at24(149)).value()->value, 109);
  // Media at 30/1 on a 24/1 timeline.
  Clip d = media_clip(0, 100, range_at(0, 200, {30, 1}));
  EXPECT_EQ(d.source_time_at(at24(5)).value()->value, 6);
  EXPECT_EQ(d.source_time_at(at24(2)).value()->value, 3);
  EXPECT_EQ(d.source_time_at({5, {25, 1}}).error().message(),
            "rate mismatch: expected Rational { num: 25, den: 1 }, got Rational { num: 24, den: 1 }");
  // A constant curve other than 1 spreads the whole source over the clip.
  Clip r = media_clip(0, 100, range24(0, 200));
  r.speed_curve = Param::constant(2.0f);
  r.speed = {7, 1};
  EXPECT_EQ(r.source_time_at(at24(50)).value()->value, 100);
}

TEST(Clip, ZeroSpeedFromAFileDoesNotDivideByZero) {
  Clip c = media_clip(0, 50, range24(0, 100));
  c.speed = {1, 0};
  EXPECT_EQ(c.source_time_at(at24(10)).value()->value, 10);
  c.speed = {0, 0};
  c.preserve_pitch = false;
  EXPECT_EQ(c.pitch_ratio(), 1.0f);
}

TEST(Clip, VolumeAt) {
  const Param one = Param::constant(1.0f);
  EXPECT_FLOAT_EQ(Clip::volume_at(0, 100, one, 10, 0), 0.0f);
  EXPECT_FLOAT_EQ(Clip::volume_at(5, 100, one, 10, 0), 0.5f);
  EXPECT_FLOAT_EQ(Clip::volume_at(10, 100, one, 10, 0), 1.0f);
  EXPECT_FLOAT_EQ(Clip::volume_at(95, 100, one, 0, 10), 0.5f);
  EXPECT_FLOAT_EQ(Clip::volume_at(100, 100, one, 0, 10), 0.0f);
  EXPECT_FLOAT_EQ(Clip::volume_at(3, 100, Param::keyframed({}), 0, 0), 1.0f);
}

TEST(Clip, PitchRatioAndBeats) {
  Clip c = media_clip(0, 100, range24(100, 100));
  c.speed = {4, 1};
  EXPECT_EQ(c.pitch_ratio(), 1.0f);
  c.preserve_pitch = false;
  c.speed = {3, 2};
  EXPECT_FLOAT_EQ(c.pitch_ratio(), 1.5f);

  c.beats = {50, 100, 150, 199, 200};
  EXPECT_EQ(c.beat_ticks(), (std::vector<std::int64_t>{0, 50, 99}));
  c.reversed = true;
  EXPECT_EQ(c.beat_ticks(), (std::vector<std::int64_t>{1, 50, 100}));
}

TEST(Clip, LocalOffset) {
  Clip c = media_clip(100, 10, range24(0, 10));
  EXPECT_EQ(c.local_offset(95), 0.0);
  EXPECT_EQ(c.local_offset(104.5), 4.5);
  EXPECT_EQ(c.local_offset(500), 9.0);
}

TEST(TextCase, Apply) {
  EXPECT_EQ(apply_text_case(TextCase::Title, "HELLO   wORLD"), "Hello   World");
  EXPECT_EQ(apply_text_case(TextCase::Title, "jean-LUC o'neil"), "Jean-luc O'neil");
  EXPECT_EQ(apply_text_case(TextCase::Title, "a\tb\u00a0c"), "A\tB\u00a0C");
  EXPECT_EQ(apply_text_case(TextCase::Upper, "stra\u00dfe"), "STRASSE");
  EXPECT_EQ(apply_text_case(TextCase::Lower, "\u039f\u0394\u039f\u03a3"), "\u03bf\u03b4\u03bf\u03c2");
  EXPECT_EQ(apply_text_case(TextCase::Normal, "MiXeD"), "MiXeD");
}

}  // namespace
}  // namespace tarvane::models

namespace tarvane::models {
namespace {

using namespace test;

// Values only a hand-edited file can hold: every computation still returns
// (the sanitizers check for overflow and division by zero).
TEST(Clip, HostileValuesFromAFile) {
  const std::int64_t big = INT64_MAX - 3;
  const std::int64_t small = INT64_MIN + 3;
  const Rational rates[] = {{24, 1}, {0, 0}, {-5, 1}, {INT32_MAX, 1}, {1, INT32_MAX}};
  const std::int64_t values[] = {0, 1, -1, big, small};
  for (Rational rate : rates) {
    for (std::int64_t v : values) {
      Clip c;
      c.content = ClipSource::Media{MediaId{1}, TimeRange{{v, rate}, {v, rate}}};
      c.timeline = TimeRange{{v, {24, 1}}, {v, {24, 1}}};
      c.speed = {rate.num, rate.den};
      c.speed_curve = Param::keyframed({{v, 2.0f, {}}, {v == big ? big : v + 1, 0.5f, Easing::ease_in()}});
      c.volume = Param::keyframed({});
      c.beats = {v, 0, small, big};
      c.fade_in = v;
      c.fade_out = v;
      (void)c.source_time_at({v, {24, 1}});
      (void)c.source_time_at({0, {24, 1}});
      (void)c.pitch_ratio();
      (void)c.speed_curve_mean();
      (void)c.transform.sample_at_tick(v);
      (void)Clip::volume_at(v, v, c.volume, v, v);
      // Whatever the values, the documented bounds hold.
      const auto beats = c.beat_ticks();
      EXPECT_TRUE(std::is_sorted(beats.begin(), beats.end()));
      const double offset = c.local_offset(static_cast<double>(v));
      EXPECT_GE(offset, 0.0);
      EXPECT_LE(offset, std::max(static_cast<double>(c.timeline.duration.value) - 1.0, 0.0));
      if (!rate.is_valid()) {
        EXPECT_EQ((RationalTime{v, rate}.rescale({24, 1}).value), 0);
        EXPECT_EQ((RationalTime{v, {24, 1}}.rescale(rate).value), 0);
      }
    }
  }
}

TEST(Clip, HostileValuesThroughTheEdits) {
  for (std::int64_t v : {INT64_MAX - 3, INT64_MIN + 3}) {
    Fixture f(1000);
    const ClipId c = f.add(f.video, 0, 100, 0);
    Clip& clip = *f.project.clip_mut(c);
    clip.content.media()->source = TimeRange{{v, {24, 1}}, {v, {24, 1}}};
    clip.speed = {0, 0};
    (void)f.project.split_clip(c, at24(50));
    (void)f.project.trim_clip(c, range24(10, 20));
    (void)f.project.set_clip_speed(c, {3, 1}, true);
    (void)f.project.set_speed_curve(c, speed_curve_preset("hero"));
    (void)f.project.set_clip_beats(c, {v, 0});
    // The clip stays a clip the project can still remove.
    EXPECT_TRUE(f.project.ripple_delete(c).has_value());
    EXPECT_EQ(f.project.clip(c), nullptr);
  }
}

}  // namespace
}  // namespace tarvane::models
