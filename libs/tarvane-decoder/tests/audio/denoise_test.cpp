/*
 * Runs the noise suppressor over interleaved stereo buffers and compares the result with the
 * untouched input. A synthetic signal goes through it at two sample rates and a correlation search
 * measures the timing, while spoken text with added hiss measures how much noise goes. The
 * suppressor overwrites its buffer, so the tests keep a copy of what went in. The last tests cover
 * the segment renderer built on top, which must return the requested length with silence where the
 * source has run out.
 */
#include "tarvane/decoder/audio/denoise.hpp"

#include <cmath>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "audio/audio_fixtures.hpp"
#include "tarvane/decoder/audio/segment.hpp"

namespace tarvane::decoder::audio {
namespace {

// Broadband, non-periodic test signal: a sum of sines at unrelated
// frequencies with a slow swell, the same on both channels.
std::vector<float> busy_signal(std::size_t frames, std::uint32_t rate) {
  std::vector<float> s(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0.0;
    // Adding hz as a phase in radians keeps the sines from all starting at zero together.
    for (double hz : {173.0, 431.0, 977.0, 1789.0, 3011.0}) v += std::sin(2.0 * std::numbers::pi * hz * t + hz);
    // The swell moves the factor between 0.06 and 0.18. Five sines sum to at most 5, so the signal
    // stays within 0.9.
    v *= 0.12 * (1.0 + 0.5 * std::sin(2.0 * std::numbers::pi * 1.7 * t));
    s[i * 2] = s[i * 2 + 1] = static_cast<float>(v);
  }
  return s;
}

// Lag (output behind input, in frames) of the strongest cross-correlation.
long best_lag(const std::vector<float>& in, const std::vector<float>& out, long max_lag) {
  const long frames = static_cast<long>(in.size() / 2);
  long best = 0;
  // Lower than a real correlation gets, so the first lag tried is taken even if its sum is
  // negative.
  double best_c = -1e300;
  for (long lag = -max_lag; lag <= max_lag; ++lag) {
    double c = 0.0;
    // Both indices must stay inside the buffers: at lag -960 the sum starts at input frame 960,
    // which pairs with output frame 0. The output must be at least as long as the input.
    for (long i = std::max(0L, -lag); i < frames && i + lag < frames; ++i) {
      c += static_cast<double>(in[i * 2]) * out[(i + lag) * 2];
    }
    // Ties keep the earliest lag, so an all-zero output gives -max_lag and fails a check for 0.
    if (c > best_c) {
      best_c = c;
      best = lag;
    }
  }
  return best;
}

TEST(Denoise, OutputLinesUpWithInput) {
  // The suppressor's one-frame delay is taken out: an impulse stays on its
  // sample and the whole signal correlates best at lag 0.
  auto input = busy_signal(48000, 48000);
  constexpr std::size_t kImpulse = 20011;
  input[kImpulse * 2] += 0.9f;
  input[kImpulse * 2 + 1] += 0.9f;
  auto output = input;
  denoise::denoise_interleaved(output);
  EXPECT_EQ(best_lag(input, output, 960), 0);
  std::size_t loudest = 0;
  for (std::size_t i = 0; i < output.size() / 2; ++i) {
    if (std::fabs(output[i * 2]) > std::fabs(output[loudest * 2])) loudest = i;
  }
  EXPECT_EQ(loudest, kImpulse);
}

TEST(Denoise, OutputLinesUpAtOtherRates) {
  const auto input = busy_signal(44100, 44100);
  auto output = input;
  ASSERT_TRUE(denoise::denoise_interleaved_at_rate(output, 44100));
  // Must hold before best_lag, which indexes the output by the input's length.
  ASSERT_EQ(output.size(), input.size());
  EXPECT_EQ(best_lag(input, output, 960), 0);
}

TEST(Denoise, WritesBackExactlyTheBuffersFrames) {
  // 202 floats are 101 stereo frames; the last frame is a marker that must survive.
  std::vector<float> buffer(202, 0.25f);
  buffer[200] = buffer[201] = 7.0f;  // beyond the 100 frames handed over
  denoise::denoise_interleaved(std::span<float>(buffer).first(200));
  EXPECT_EQ(buffer[200], 7.0f);
  EXPECT_EQ(buffer[201], 7.0f);
  // A single float is half a frame, so there is no whole frame to process and it stays as it was.
  std::vector<float> one{0.5f};
  denoise::denoise_interleaved(one);
  EXPECT_EQ(one[0], 0.5f);
}

// Everything that differs from the clean signal counts as noise, a shift in time included, so the
// figure means something only for aligned buffers. An error with a tenth of the signal's energy
// gives 10 dB.
double snr_db(const std::vector<float>& clean, const std::vector<float>& test) {
  double signal = 0.0, noise = 0.0;
  for (std::size_t i = 0; i < clean.size(); ++i) {
    signal += static_cast<double>(clean[i]) * clean[i];
    noise += (static_cast<double>(test[i]) - clean[i]) * (static_cast<double>(test[i]) - clean[i]);
  }
  return 10.0 * std::log10(signal / noise);
}

TEST(Denoise, ImprovesSpeechInNoise) {
  testing::TempDir dir;
  ASSERT_EQ(testing::run_tool({"espeak-ng", "-w", dir.file("speech.wav").string(),
                               "Noise reduction keeps the voice and removes the hiss around it."}),
            0);
  // Half a second of silence first, so the suppressor hears the noise alone.
  testing::make_with_ffmpeg({"-i", dir.file("speech.wav").string(), "-af", "adelay=500:all=1", "-ar", "48000",
                             "-ac", "2"},
                            dir.file("speech48.wav"));
  const auto clean = testing::decode_all(dir.file("speech48.wav"), 48000);
  ASSERT_GT(clean.size(), 48000u * 2);

  // The fixed seed repeats the same hiss from run to run with a given standard library.
  std::mt19937 rng(7);
  std::normal_distribution<float> hiss(0.0f, 0.03f);
  auto noisy = clean;
  for (auto& s : noisy) s += hiss(rng);
  auto cleaned = noisy;
  denoise::denoise_interleaved(cleaned);
  const double before = snr_db(clean, noisy);
  const double after = snr_db(clean, cleaned);
  // A gain of 3 dB means the energy of the error has to drop to about half.
  EXPECT_GT(after, before + 3.0) << "before " << before << " dB, after " << after << " dB";
}

TEST(DenoisedSegment, SilenceWithoutOpeningForEmptySource) {
  // The source length is 0 and the path does not exist, so success shows that the file was not
  // needed. 300 output frames make 600 floats.
  auto silent = render_denoised_segment("/nonexistent/file.wav", 48000, 0, 0, 300, false);
  ASSERT_TRUE(silent);
  EXPECT_EQ(silent->size(), 600u);
  for (float s : *silent) EXPECT_EQ(s, 0.0f);
}

TEST(DenoisedSegment, PadsToTheOutputLengthAtAnyRate) {
  testing::TempDir dir;
  testing::make_with_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=500:sample_rate=48000:duration=0.5"},
                            dir.file("tone.wav"));
  for (std::uint32_t rate : {48000u, 44100u}) {
    // 4800 source frames fill the first half of 9600 output frames. The half-second tone has
    // enough at either rate, 24000 or 22050 frames.
    auto out = render_denoised_segment(dir.file("tone.wav"), rate, 0, 4800, 9600, false);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), 9600u * 2);
    for (std::size_t i = 4800 * 2; i < out->size(); ++i) ASSERT_EQ((*out)[i], 0.0f) << rate;
  }
}

}  // namespace
}  // namespace tarvane::decoder::audio
