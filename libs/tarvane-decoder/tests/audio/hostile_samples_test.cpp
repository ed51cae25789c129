// Non-finite and out-of-range samples (a damaged float file decodes to
// anything) must not upset the analyses.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tarvane/decoder/audio/beats.hpp"
#include "tarvane/decoder/audio/denoise.hpp"
#include "tarvane/decoder/audio/ducking.hpp"

namespace tarvane::decoder::audio {
namespace {

std::vector<float> hostile(std::size_t n) {
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 0.5f, 0.0f};
  std::vector<float> s(n);
  // 31 leaves 3 when divided by 7, so the index runs 0, 3, 6, 2, 5, 1, 4 and repeats. Seven is
  // odd, so in an interleaved buffer both channels meet all the values.
  for (std::size_t i = 0; i < n; ++i) s[i] = values[(i * 31) % 7];
  return s;
}

TEST(HostileSamples, AnalysesStayFinite) {
  const auto samples = hostile(22050 * 3);
  const auto beats = beats::detect(samples, 22050);
  for (double b : beats) EXPECT_TRUE(std::isfinite(b));

  const auto envelope = ducking::voice_envelope(samples, 16000);
  const auto gains = ducking::gain_curve(envelope, {0.025f, 0.66f, 0.08f, 0.32f});
  for (float g : gains) {
    EXPECT_FALSE(std::isnan(g));
    EXPECT_GE(g, 0.0f);
    EXPECT_LE(g, 1.0f);
  }
  const auto nan = std::numeric_limits<float>::quiet_NaN();
  // With all four settings NaN the gain stays at 1, even for a loud envelope.
  for (float g : ducking::gain_curve(std::vector<float>{0.5f, 0.5f}, {nan, nan, nan, nan})) EXPECT_EQ(g, 1.0f);

  auto buffer = hostile(4800 * 2);
  denoise::denoise_interleaved(buffer);
  // The input holds infinities and 1e30, yet the output has to be finite and within -1 to 1.
  for (float s : buffer) {
    ASSERT_TRUE(std::isfinite(s));
    ASSERT_LE(std::fabs(s), 1.0f);
  }
}

}  // namespace
}  // namespace tarvane::decoder::audio
