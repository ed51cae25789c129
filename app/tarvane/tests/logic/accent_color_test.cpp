/*
 * Checks how adjust_accent() fits a system accent colour to one of two built-in defaults: the
 * result keeps the default's lightness and takes the system colour's hue. The checks read both
 * through to_oklch(), so they rest on the round-trip test, which shows that the conversion loses
 * nothing for its six colours.
 */
#include "logic/accent_color.hpp"

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

namespace tarvane::shell {
namespace {

constexpr Rgba8 kLightDefault{0x00, 0x5f, 0xb8, 255};
constexpr Rgba8 kDarkDefault{0x60, 0xcd, 0xff, 255};

// Hues lie on a circle: 359 and 2 differ by 357, and 360 - 357 gives the true distance of 3.
double hue_distance(double a, double b) {
  const double d = std::fmod(std::abs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

TEST(AccentColor, WithoutASystemAccentTheDefaultIsKeptExactly) {
  for (const Rgba8 fallback : {kLightDefault, kDarkDefault}) {
    // Alpha 0 alone means no accent: the second colour has a strong red in it and must still be
    // ignored.
    for (const Rgba8 none : {Rgba8{0, 0, 0, 0}, Rgba8{0xe8, 0x11, 0x23, 0}}) {
      EXPECT_EQ(adjust_accent(fallback, none), fallback);
    }
  }
}

TEST(AccentColor, RoundTripsThroughOklch) {
  for (const Rgba8 c : {kLightDefault, kDarkDefault, Rgba8{0, 0, 0, 255}, Rgba8{255, 255, 255, 255},
                        Rgba8{0xe8, 0x11, 0x23, 255}, Rgba8{0x12, 0x16, 0x1f, 255}}) {
    EXPECT_EQ(from_oklch(to_oklch(c)), c);
  }
}

TEST(AccentColor, KeepsTheDefaultsLightnessAndTakesTheSystemHue) {
  struct Case {
    Rgba8 fallback;
    Rgba8 system;
  };
  const Case cases[] = {
      {kLightDefault, {0x6b, 0x8e, 0x23, 255}},  // olive, lighter than the default
      {kLightDefault, {0x3a, 0x1c, 0x5c, 255}},  // deep violet, darker
      {kDarkDefault, {0x9a, 0x8a, 0xc0, 255}},   // muted violet
      {kDarkDefault, {0x20, 0x40, 0x20, 255}},   // very dark green
      {kDarkDefault, {0xe0, 0xa0, 0x40, 128}},   // half transparent amber
  };
  for (const Case& c : cases) {
    const Rgba8 out = adjust_accent(c.fallback, c.system);
    // The amber case goes in with alpha 128, and its accent must come out opaque all the same.
    EXPECT_EQ(out.a, 255);
    const Oklch got = to_oklch(out);
    EXPECT_NEAR(got.lightness, to_oklch(c.fallback).lightness, 0.01);
    EXPECT_LT(hue_distance(got.hue, to_oklch(c.system).hue), 3.0);
  }
}

TEST(AccentColor, AGreySystemAccentGivesAGreyOfTheDefaultsLightness) {
  // A grey has no hue to compare, so equal channels are the check here: no tint of the blue
  // default may be left.
  const Rgba8 out = adjust_accent(kLightDefault, Rgba8{0x80, 0x80, 0x80, 255});
  EXPECT_EQ(out.r, out.g);
  EXPECT_EQ(out.g, out.b);
  EXPECT_NEAR(to_oklch(out).lightness, to_oklch(kLightDefault).lightness, 0.01);
}

}  // namespace
}  // namespace tarvane::shell
