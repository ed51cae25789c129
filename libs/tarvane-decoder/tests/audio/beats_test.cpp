#include "tarvane/decoder/audio/beats.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "audio/audio_fixtures.hpp"
#include "tarvane/decoder/audio/audio_decoder.hpp"

namespace tarvane::decoder::audio {
namespace {

// Short 1 kHz clicks at a tempo, the first at `offset` seconds.
std::vector<float> click_track(double bpm, double seconds, std::uint32_t rate, double offset = 0.1) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate), 0.0f);
  const double period = 60.0 / bpm;
  for (double t = offset; t < seconds; t += period) {
    const auto start = static_cast<std::size_t>(t * rate);
    for (std::size_t i = 0; i < 400 && start + i < s.size(); ++i) {
      s[start + i] = 0.8f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * i / rate) *
                                                std::exp(-static_cast<double>(i) / 80.0));
    }
  }
  return s;
}

void expect_even_grid(const std::vector<double>& beats, double period, double tolerance) {
  ASSERT_GE(beats.size(), 3u);
  const double step = beats[1] - beats[0];
  EXPECT_NEAR(step, period, tolerance);
  for (std::size_t k = 1; k < beats.size(); ++k) EXPECT_NEAR(beats[k] - beats[k - 1], step, 1e-9);
}

TEST(Beats, FindsTheTempoOfAClickTrack) {
  const auto samples = click_track(120.0, 8.0, 22050);
  const auto beats = beats::detect(samples, 22050);
  // A lag near 21.5 envelope frames (about 43.07 per second); the tempo
  // search steps in quarter frames over a broad autocorrelation peak.
  expect_even_grid(beats, 0.5, 0.02);
  EXPECT_LT(beats.front(), 0.5);
  EXPECT_GT(beats.back(), 7.0);
  EXPECT_LT(beats.back(), 8.0);
}

TEST(Beats, FastTempoStaysInsideTheSearchedRange) {
  const auto beats = beats::detect(click_track(240.0, 8.0, 22050), 22050);
  ASSERT_GE(beats.size(), 2u);
  const double bpm = 60.0 / (beats[1] - beats[0]);
  EXPECT_GE(bpm, 60.0);
  EXPECT_LE(bpm, 200.0);
}

TEST(Beats, NothingFromSilenceOrTooLittleAudio) {
  EXPECT_TRUE(beats::detect(std::vector<float>(22050 * 4, 0.0f), 22050).empty());
  EXPECT_TRUE(beats::detect(std::vector<float>(1000, 0.5f), 22050).empty());
  const auto short_track = click_track(120.0, 4607.0 / 22050.0, 22050, 0.0);
  EXPECT_EQ(beats::onset_envelope(short_track, 22050).size(), 7u);
  EXPECT_TRUE(beats::detect(short_track, 22050).empty());
  EXPECT_TRUE(beats::detect(click_track(120.0, 4.0, 22050), 0).empty());
}

TEST(Beats, ClickTrackFileDecodedAt22050) {
  testing::TempDir dir;
  // 100 bpm clicks at 44.1 kHz, decoded and mixed to mono the way the beat
  // detection action reads a clip.
  testing::make_with_ffmpeg(
      {"-f", "lavfi", "-i", "aevalsrc=if(lt(mod(t\\,0.6)\\,0.01)\\,sin(2*PI*1000*t)\\,0):s=44100:d=6", "-ac", "2"},
      dir.file("clicks.wav"));
  auto decoder = AudioDecoder::open(dir.file("clicks.wav"), 22050);
  ASSERT_TRUE(decoder);
  std::vector<float> mono;
  std::vector<float> chunk(16384 * 2);
  for (;;) {
    auto n = decoder->read(chunk);
    ASSERT_TRUE(n);
    if (*n == 0) break;
    for (std::size_t i = 0; i < *n; ++i) mono.push_back((chunk[i * 2] + chunk[i * 2 + 1]) * 0.5f);
  }
  expect_even_grid(beats::detect(mono, 22050), 0.6, 0.02);
}

}  // namespace
}  // namespace tarvane::decoder::audio
