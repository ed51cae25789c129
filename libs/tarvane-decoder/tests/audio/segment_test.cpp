/*
 * Checks that rendering a stretch of an audio file returns exactly the requested number of stereo
 * frames, whatever part of the range the file covers. Frames before its start or past its end come
 * back as zeros, not as an error, and reversing swaps whole frames. Lengths far too large to hold
 * are refused with an error.
 */
#include "tarvane/decoder/audio/segment.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "audio/audio_fixtures.hpp"

namespace tarvane::decoder::audio {
namespace {

TEST(RenderSegment, MissingAudioIsSilence) {
  testing::TempDir dir;
  testing::make_with_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=400:sample_rate=48000:duration=0.5"},
                            dir.file("half.wav"));
  auto out = render_segment(dir.file("half.wav"), 48000, 0, 48000, false);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 96000u);
  float loud = 0.0f;
  for (std::size_t i = 0; i < 24000 * 2; ++i) loud = std::max(loud, std::fabs((*out)[i]));
  EXPECT_GT(loud, 0.08f);  // the tool's sine has amplitude 1/8
  for (std::size_t i = 24000 * 2; i < out->size(); ++i) ASSERT_EQ((*out)[i], 0.0f) << i;

  // The start lies well past the file's 24000 frames, which is still a success: 100 silent frames.
  auto beyond = render_segment(dir.file("half.wav"), 48000, 100000, 100, false);
  ASSERT_TRUE(beyond);
  EXPECT_EQ(*beyond, std::vector<float>(200, 0.0f));
}

TEST(RenderSegment, ReverseKeepsChannels) {
  testing::TempDir dir;
  // Left rises, right falls: a reversed frame must keep its own pair.
  std::vector<float> samples;
  for (int i = 0; i < 1000; ++i) {
    samples.push_back(static_cast<float>(i) / 1000.0f);
    samples.push_back(-static_cast<float>(i) / 1000.0f);
  }
  testing::write_float_wav(dir.file("ramp.wav"), samples, 48000, 2);
  auto forward = render_segment(dir.file("ramp.wav"), 48000, 100, 500, false);
  auto backward = render_segment(dir.file("ramp.wav"), 48000, 100, 500, true);
  ASSERT_TRUE(forward);
  ASSERT_TRUE(backward);
  EXPECT_FLOAT_EQ((*forward)[0], 0.1f);
  for (std::size_t k = 0; k < 500; ++k) {
    // Reversing plays the same range backwards: output frame 0 is forward frame 499, source frame
    // 599.
    ASSERT_EQ((*backward)[k * 2], (*forward)[(499 - k) * 2]);
    ASSERT_EQ((*backward)[k * 2 + 1], (*forward)[(499 - k) * 2 + 1]);
  }
}

TEST(RenderSegment, StartBeforeTheStreamLeavesTheHeadSilent) {
  testing::TempDir dir;
  std::vector<float> samples(2000, 0.5f);
  testing::write_float_wav(dir.file("flat.wav"), samples, 48000, 2);
  // The range covers frames -100 to 199, so 100 silent frames (200 floats) come before 200 frames
  // of the file. 0.5 is exact in a float, which allows comparing for equality.
  auto out = render_segment(dir.file("flat.wav"), 48000, -100, 300, false);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 600u);
  for (std::size_t i = 0; i < 200; ++i) ASSERT_EQ((*out)[i], 0.0f) << i;
  for (std::size_t i = 200; i < 600; ++i) ASSERT_EQ((*out)[i], 0.5f) << i;
}

TEST(RenderSegment, AbsurdLengthsFailCleanly) {
  // The path does not exist either, so getting the length error shows that the length is checked
  // before a missing file is reported.
  auto huge = render_segment("/nonexistent.wav", 48000, 0, std::int64_t{1} << 50, false);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().message(), "unsupported: audio segment too long: 1125899906842624 frames");
  // Here the source is a mere 10 frames and the output length is the excessive one.
  auto huge_denoised = render_denoised_segment("/nonexistent.wav", 48000, 0, 10, std::int64_t{1} << 50, false);
  ASSERT_FALSE(huge_denoised);
  EXPECT_EQ(huge_denoised.error().kind, DecoderError::Kind::Unsupported);
}

}  // namespace
}  // namespace tarvane::decoder::audio
