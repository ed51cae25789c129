/*
 * Checks the three steps that turn a voice track into volume keyframes: a level envelope of the
 * speech band, a gain curve that dips while the envelope is high, and a reduced set of points for
 * that curve. Each step is tested alone on small hand-made input, so a failure points to one step.
 */
#include "tarvane/decoder/audio/ducking.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace tarvane::decoder::audio {
namespace {

std::vector<float> sine(double hz, std::size_t n, std::uint32_t rate, float amplitude) {
  std::vector<float> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    s[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / rate));
  }
  return s;
}

TEST(DuckingEnvelope, MeasuresTheSpeechBand) {
  const auto in_band = ducking::voice_envelope(sine(1000, 16000, 16000, 0.5f), 16000);
  // 16000 samples give 100 points, one for each 160 samples or 10 ms.
  ASSERT_EQ(in_band.size(), 100u);
  const float rms = 0.5f / std::sqrt(2.0f);
  // The first 100 ms are left out, as the level may still be settling there.
  for (std::size_t i = 10; i < in_band.size(); ++i) EXPECT_NEAR(in_band[i], rms, 0.03f) << i;
  for (double hz : {100.0, 6000.0}) {
    const auto outside = ducking::voice_envelope(sine(hz, 16000, 16000, 0.5f), 16000);
    EXPECT_LT(outside[50], rms * 0.5f) << hz;
  }
  // One sample more than a full 160 still gets a point of its own.
  const auto partial = ducking::voice_envelope(std::vector<float>(161, 0.25f), 16000);
  EXPECT_EQ(partial.size(), 2u);
  EXPECT_TRUE(ducking::voice_envelope({}, 16000).empty());
  EXPECT_TRUE(ducking::voice_envelope(std::vector<float>(10, 1.0f), 0).empty());
}

TEST(DuckingGain, AttackReleaseAndDepth) {
  const std::vector<float> env{0.0f, 0.5f, 0.5f, 0.0f, 0.0f};
  // With no attack time the gain falls at once to 1 - 0.66 = 0.34 where the envelope exceeds 0.1.
  // The release of 0.32 s spans 32 steps of 10 ms, so each step keeps exp(-1/32), about 0.969, of
  // the remaining dip: 0.34, then about 0.360, then 0.380.
  const auto instant = ducking::gain_curve(env, {0.1f, 0.66f, 0.0f, 0.32f});
  ASSERT_EQ(instant.size(), 5u);
  EXPECT_EQ(instant[0], 1.0f);
  EXPECT_FLOAT_EQ(instant[1], 0.34f);
  EXPECT_FLOAT_EQ(instant[2], 0.34f);
  const float release = std::exp(-1.0f / 32.0f);
  EXPECT_FLOAT_EQ(instant[3], 1.0f + (0.34f - 1.0f) * release);
  EXPECT_FLOAT_EQ(instant[4], 1.0f + (instant[3] - 1.0f) * release);

  // Depth is limited to 0 to 1: 1.5 mutes fully and -1 leaves the gain alone.
  EXPECT_FLOAT_EQ(ducking::gain_curve(env, {0.1f, 1.5f, 0.0f, 0.0f})[1], 0.0f);
  EXPECT_FLOAT_EQ(ducking::gain_curve(env, {0.1f, -1.0f, 0.0f, 0.0f})[1], 1.0f);
  const auto smooth = ducking::gain_curve(env, {0.1f, 0.5f, 0.08f, 0.32f});
  EXPECT_GT(smooth[1], 0.5f);
  EXPECT_LT(smooth[1], 1.0f);
}

TEST(DuckingKeyframes, SimplifiesTheCurve) {
  EXPECT_EQ(ducking::gain_keyframes(std::vector<float>(50, 1.0f), 0.02f),
            (std::vector<ducking::GainPoint>{{0, 1.0f}, {49, 1.0f}}));
  EXPECT_EQ(ducking::gain_keyframes(std::vector<float>{0.5f, 0.7f}, 0.02f),
            (std::vector<ducking::GainPoint>{{0, 0.5f}, {1, 0.7f}}));
  // A dip: the corners stay, points on the straight parts go.
  const std::vector<float> dip{1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f};
  EXPECT_EQ(ducking::gain_keyframes(dip, 0.02f),
            (std::vector<ducking::GainPoint>{{0, 1.0f}, {1, 1.0f}, {2, 0.5f}, {4, 0.5f}, {5, 1.0f}, {6, 1.0f}}));
  // Tolerance 0 (or NaN) keeps every point off the line of its kept neighbours.
  const std::vector<float> bumpy{1.0f, 0.9f, 0.95f, 0.9f, 1.0f};
  EXPECT_EQ(ducking::gain_keyframes(bumpy, std::nanf("")).size(), 5u);
  // The largest distance from the straight line between the ends is 0.1, under the tolerance, so
  // just the two ends remain.
  EXPECT_EQ(ducking::gain_keyframes(bumpy, 0.5f).size(), 2u);
}

}  // namespace
}  // namespace tarvane::decoder::audio
