/*
 * Pins down how a constant or keyframed Param is sampled, validated, edited and integrated as a
 * speed curve. The tests build values through Param::constant and Param::keyframed and compare
 * samples, areas and exact error texts. Easings are also tested on their own, because they shape
 * the value between two keys.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace tarvane::models {
namespace {

// The easing of the earlier key shapes the stretch up to the next one, so e governs ticks 0 to 10.
// With values running from 0 to 10, a sample is ten times the eased progress.
Param two_keys(Easing e) { return Param::keyframed({{0, 0.0f, e}, {10, 10.0f, Easing::linear()}}); }

TEST(Param, SamplingWithEasings) {
  struct Case {
    Easing e;
    float at_2_5;
  };
  // Progress at tick 2.5 is 0.25. Ease-in squares it (0.0625), ease-out gives 1 - 0.75 * 0.75 =
  // 0.4375, and ease-in-out gives 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  const Case cases[] = {{Easing::linear(), 2.5f},
                        {Easing::ease_in(), 0.625f},
                        {Easing::ease_out(), 4.375f},
                        {Easing::ease_in_out(), 1.5625f}};
  for (const Case& c : cases) {
    const Param p = two_keys(c.e);
    EXPECT_FLOAT_EQ(p.sample_scalar(2.5), c.at_2_5);
    EXPECT_EQ(p.sample_scalar(-5), 0.0f);
    EXPECT_EQ(p.sample_scalar(10), 10.0f);
    EXPECT_EQ(p.sample_scalar(1000), 10.0f);
  }
  EXPECT_EQ(Param::constant(3.0f).sample_scalar(77), 3.0f);
  const Vec2Param v = Vec2Param::keyframed({{0, {0, 0}, {}}, {10, {10, 20}, {}}});
  EXPECT_EQ(v.sample_vec2(5), (Vec2{5, 10}));
}

TEST(Param, EmptyKeyframeListSamplesTheFallback) {
  const Param p = Param::keyframed({});
  EXPECT_EQ(p.sample_scalar(3, 1.0f), 1.0f);
  EXPECT_EQ(Vec2Param::keyframed({}).sample_vec2(0, {0.5f, 0.5f}), (Vec2{0.5f, 0.5f}));
  // A curve without keys counts as speed 1, so half the span integrates to 0.5.
  EXPECT_DOUBLE_EQ(speed_curve_integral(p, 0.5), 0.5);
}

TEST(Easing, BezierAndIntegral) {
  for (float g : {0.1f, 0.3f, 0.77f}) EXPECT_NEAR(Easing::bezier(0, 0, 1, 1).apply(g), g, 0.00001f);
  EXPECT_NEAR(Easing::bezier(0.42f, 0, 0.58f, 1).apply(0.5f), 0.5f, 0.0001f);
  EXPECT_FLOAT_EQ(Easing::ease_in_out().integral(1.0f), 0.5f);
  // Progress past 1 is clamped: the polynomial g^3 - g^4 / 2 behind the line above would give 0 at
  // g = 2.
  EXPECT_FLOAT_EQ(Easing::ease_in_out().integral(2.0f), 0.5f);
  EXPECT_NEAR(Easing::bezier(0, 0, 1, 1).integral(1.0f), 0.5f, 0.001f);

  // The y values may overshoot 0..1, while x has to stay inside it.
  EXPECT_TRUE(Easing::bezier(0.2f, 1.5f, 0.8f, 0.0f).validate());
  auto bad_x = Easing::bezier(1.2f, 0, 0.5f, 1).validate();
  ASSERT_FALSE(bad_x);
  EXPECT_EQ(bad_x.error().message(), "invalid parameter: bezier easing x control points must be in 0..=1");
  auto nan = Easing::bezier(NAN, 0, 0.5f, 1).validate();
  EXPECT_EQ(nan.error().message(), "invalid parameter: bezier easing has non-finite control point");
}

TEST(Param, Validation) {
  struct Case {
    Param p;
    const char* error;  // nullptr: valid
  };
  const Case cases[] = {
      {Param::constant(1.0f), nullptr},
      {Param::keyframed({}), "keyframed param with no keyframes"},
      {Param::keyframed({{0, 1, {}}, {0, 2, {}}}), "keyframes must be strictly sorted by tick"},
      {Param::keyframed({{5, 1, {}}, {3, 2, {}}}), "keyframes must be strictly sorted by tick"},
      {Param::keyframed({{0, 1, Easing::bezier(2, 0, 0, 1)}, {3, 2, {}}}),
       "bezier easing x control points must be in 0..=1"},
  };
  for (const Case& c : cases) {
    auto r = c.p.validate_keyframes();
    if (c.error == nullptr) {
      EXPECT_TRUE(r);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().text, c.error);
    }
  }
}

TEST(Param, SpeedAndEffectRanges) {
  EXPECT_TRUE(Param::constant(0.05f).check_speed_range());
  EXPECT_TRUE(Param::constant(100.0f).check_speed_range());
  // NaN compares false with both bounds, so a check of the form "below or above" would let it
  // through.
  for (float bad : {0.049f, 100.5f, NAN}) {
    auto r = Param::constant(bad).check_speed_range();
    ASSERT_FALSE(r);
  }
  EXPECT_EQ(Param::constant(0.049f).check_speed_range().error().text,
            "speed ramp value 0.049 must be within 0.05..=100");
  const EffectParamDef& radius = effect_catalog::find("gaussian_blur")->params[0];
  EXPECT_EQ(Param::constant(80.0f).check_range(radius).error().text, "radius = 80 out of range [0, 64]");
  EXPECT_TRUE(Param::constant(64.0f).check_range(radius));
}

TEST(Param, UpsertAndRemove) {
  Param p = Param::constant(5.0f);
  // The first key turns the constant into a keyframed param and drops the old value 5, hence one
  // key and not two.
  p.upsert_keyframe(10, Easing::ease_in(), 1.0f);
  ASSERT_EQ(p.keyframes()->size(), 1u);
  p.upsert_keyframe(0, {}, 2.0f);
  p.upsert_keyframe(10, Easing::ease_out(), 3.0f);
  ASSERT_EQ(p.keyframes()->size(), 2u);
  EXPECT_EQ((*p.keyframes())[0].t, 0);
  EXPECT_EQ((*p.keyframes())[1].v, 3.0f);
  EXPECT_EQ((*p.keyframes())[1].e, Easing::ease_out());
  EXPECT_FALSE(p.remove_keyframe(5));
  EXPECT_TRUE(p.remove_keyframe(0));
  // Taking away the last key leaves a constant holding that key's value, 3, so the next removal
  // finds nothing.
  EXPECT_TRUE(p.remove_keyframe(10));
  EXPECT_EQ(p, Param::constant(3.0f));
  EXPECT_FALSE(p.remove_keyframe(10));
}

TEST(SpeedCurve, IntegralAndPresets) {
  EXPECT_DOUBLE_EQ(speed_curve_integral(Param::constant(2.0f), 0.5), 1.0);
  struct Case {
    const char* name;
    double mean;
    double half;
  };
  // half is the area over the first half of the span. The two ramps mirror each other (0.2875 +
  // 0.8125 = 1.1); for the other three it is mean / 2.
  const Case cases[] = {{"ramp_up", 1.1, 0.2875},
                        {"ramp_down", 1.1, 0.8125},
                        {"montage", 1.25, 0.625},
                        {"hero", 0.9, 0.45},
                        {"bullet", 1.35, 0.675}};
  for (const Case& c : cases) {
    auto p = speed_curve_preset(c.name);
    ASSERT_TRUE(p) << c.name;
    EXPECT_NEAR(speed_curve_integral(*p, 1.0), c.mean, 1e-5) << c.name;
    EXPECT_NEAR(speed_curve_integral(*p, 0.5), c.half, 1e-5) << c.name;
    EXPECT_TRUE(p->validate_keyframes());
  }
  EXPECT_FALSE(speed_curve_preset("Ramp_Up"));
  EXPECT_FALSE(speed_curve_preset(""));
  // A single key holds its value on both sides, so the area is 3 although the key sits at tick
  // 1000.
  EXPECT_DOUBLE_EQ(speed_curve_integral(Param::keyframed({{1000, 3.0f, {}}}), 1.0), 3.0);
}

}  // namespace
}  // namespace tarvane::models
