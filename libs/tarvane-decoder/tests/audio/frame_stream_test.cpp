// Streams read piece by piece give the frames of one render of the whole.

#include "tarvane/decoder/audio/frame_stream.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/audio_fixtures.hpp"
#include "tarvane/decoder/audio/denoise.hpp"
#include "tarvane/decoder/audio/segment.hpp"
#include "tarvane/decoder/audio/stretch.hpp"

using namespace tarvane::decoder;
using namespace tarvane::decoder::audio;
using namespace tarvane::decoder::audio::testing;

namespace {

constexpr std::uint32_t kRate = 48'000;

// Three seconds of a 440 Hz tone with a little noise, left and right apart.
std::vector<float> noisy_tone() {
  std::vector<float> frames(2 * 3 * kRate);
  std::uint32_t seed = 1;
  for (std::size_t i = 0; i < frames.size() / 2; ++i) {
    // Unsigned arithmetic wraps by definition, so the noise is the same in each run.
    seed = seed * 1664525u + 1013904223u;
    // The shift leaves 24 bits, which a float holds exactly. Dividing by 2^24 gives 0 up to 1, and
    // the noise ends up between -0.025 and 0.025.
    const float noise = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 0.05f;
    const float tone = 0.3f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / kRate);
    frames[2 * i] = tone + noise;
    frames[2 * i + 1] = 0.5f * tone - noise;
  }
  return frames;
}

// `frames` frames of a stream, read in pieces of uneven sizes.
std::vector<float> read_in_pieces(FrameStream& stream, std::size_t frames) {
  std::vector<float> out(frames * 2);
  // Sizes from a single frame to 16385 put the joins at irregular places, so state lost between
  // two reads would show as a difference.
  const std::size_t sizes[] = {1, 479, 1000, 4096, 777, 16385};
  std::size_t at = 0;
  for (std::size_t k = 0; at < frames; ++k) {
    const std::size_t n = std::min(sizes[k % std::size(sizes)], frames - at);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void. The
    // position advances even after a failed read, so the loop still ends.
    EXPECT_TRUE(stream.read(std::span<float>(out).subspan(at * 2, n * 2)).has_value());
    at += n;
  }
  return out;
}

// A failed ASSERT leaves this helper only; the calling test carries on.
void expect_same(const std::vector<float>& a, const std::vector<float>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-6) << "sample " << i;
}

// The members are initialised before SetUp runs, so the samples and the directory exist when the
// file is written.
class FrameStreams : public ::testing::Test {
 protected:
  void SetUp() override { write_float_wav(dir.file("tone.wav"), source, kRate, 2); }
  TempDir dir;
  std::vector<float> source = noisy_tone();
};

TEST_F(FrameStreams, SegmentsForwardsAndReversed) {
  // The file has 144000 frames, so of the 120000 wanted from frame 50000 the last 26000 lie past
  // its end.
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse);
    // Past the file's end too: that part is silence in both.
    auto whole = render_segment(dir.file("tone.wav"), kRate, 50'000, 120'000, reverse);
    ASSERT_TRUE(whole.has_value());
    auto stream = open_segment_stream(dir.file("tone.wav"), kRate, 50'000, 120'000, reverse);
    ASSERT_TRUE(stream.has_value());
    expect_same(read_in_pieces(**stream, 120'000), *whole);
  }
}

TEST_F(FrameStreams, StretchAtAConstantSpeedAndAlongARamp) {
  const stretch::RampProgress ramp = [](double f) { return f * f; };
  for (const bool ramped : {false, true}) {
    SCOPED_TRACE(ramped);
    const stretch::RampProgress progress = ramped ? ramp : stretch::RampProgress{};
    // 144000 frames squeezed into 96000 is an average speed of 1.5, with the pitch factor left at
    // 1.
    auto whole = stretch::stretch_interleaved(source, 96'000, kRate, 1.0f, progress);
    ASSERT_TRUE(whole.has_value());
    // The stretcher is given a function that opens its source, with the source length in frames
    // beside it. The lambda refers to the fixture's samples, which outlive the stream.
    auto stream = stretch::open_stretch_stream(
        [&]() -> std::expected<FrameStreamPtr, DecoderError> { return buffer_stream(source); },
        3 * kRate, 96'000, kRate, 1.0f, progress);
    ASSERT_TRUE(stream.has_value());
    expect_same(read_in_pieces(**stream, 96'000), *whole);
  }
}

TEST_F(FrameStreams, DenoiseCarriesTheSuppressorAcrossPieces) {
  // Worked on as a copy, since the stream below needs the samples still noisy.
  std::vector<float> whole = source;
  denoise::denoise_interleaved(whole);
  auto stream = denoise::denoise_stream(buffer_stream(source));
  expect_same(read_in_pieces(*stream, source.size() / 2), whole);
}

}  // namespace
