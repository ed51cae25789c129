/*
 * Checks how decoded sound becomes waveform peaks, from the pure bucketing step up to whole files.
 * The file tests synthesise their media in a temporary directory, then pass it to decode_peaks,
 * whose callback returns the block length in samples. A peak's index times that length therefore
 * gives its sample position, which the timing checks rely on. waveform_peaks and waveform_tiles
 * are held to the same signals by bucket count and by density.
 */
#include "tarvane/decoder/audio/waveform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/audio_fixtures.hpp"

namespace tarvane::decoder::audio {
namespace {

using testing::TempDir;

// With n peaks and b buckets, the expected ranges run from floor(i * n / b) to ceil((i + 1) * n /
// b). For n = 10, b = 4 and i = 1 that is 2 to 5, so peaks 2, 3 and 4 give 0.4. Rounding outwards
// leaves no peak out and no bucket empty.
TEST(ReducePeaks, BucketsCoverOverlappingSourceRanges) {
  const std::vector<float> peaks{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
  // Ranges 0..3, 2..5, 5..8 and 7..10 (upper bounds excluded).
  EXPECT_EQ(reduce_peaks(peaks, 4), (std::vector<float>{0.2f, 0.4f, 0.7f, 0.9f}));
  EXPECT_EQ(reduce_peaks(peaks, 1), (std::vector<float>{0.9f}));
  // More buckets than peaks repeat the source peaks.
  EXPECT_EQ(reduce_peaks(std::vector<float>{0.25f, 0.75f}, 4), (std::vector<float>{0.25f, 0.25f, 0.75f, 0.75f}));
  // NaN peaks must lose to a real one wherever they stand, first or last. A NaN that got through
  // would also fail the comparison, since it equals nothing.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(reduce_peaks(std::vector<float>{nan, 0.5f, nan}, 1), (std::vector<float>{0.5f}));
}

TEST(Waveform, PeaksOfAKnownSignal) {
  TempDir dir;
  // 10,000 samples at 44.1 kHz: block k (1024 samples) peaks at k / 20, and a
  // float sample above full scale in the partial last block counts as 1.
  std::vector<float> samples(10000);
  // Signs alternate, and the one full-level sample of a block sits at offset 500, an even index
  // and so positive; the others reach half of it. Block 3 peaks at 0.15 this way.
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float level = static_cast<float>(i / 1024) / 20.0f;
    samples[i] = (i % 2 ? -level : level) * (i % 1024 == 500 ? 1.0f : 0.5f);
  }
  // The last block holds 784 samples (9216 to 9999), so this one lies inside it and outweighs the
  // 0.45 at its offset 500.
  samples[9999] = 3.0f;
  testing::write_float_wav(dir.file("known.wav"), samples, 44100, 1);

  auto track = decode_peaks(dir.file("known.wav"), [](std::uint32_t) { return std::uint64_t{1024}; });
  ASSERT_TRUE(track);
  EXPECT_EQ(track->sample_rate, 44100u);
  ASSERT_EQ(track->peaks.size(), 10u);
  for (std::size_t k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(track->peaks[k], static_cast<float>(k) / 20.0f) << k;
  EXPECT_EQ(track->peaks[9], 1.0f);

  // The ten block peaks reduce to 0.1, 0.2, 0.35 and 1.
  auto peaks = waveform_peaks(dir.file("known.wav"), 4);
  ASSERT_TRUE(peaks);
  EXPECT_EQ(*peaks, reduce_peaks(track->peaks, 4));
  // Asking for more buckets than the file has 1024-sample blocks must still give exactly the
  // number asked for.
  auto many = waveform_peaks(dir.file("known.wav"), 25);
  ASSERT_TRUE(many);
  EXPECT_EQ(many->size(), 25u);
}

TEST(Waveform, ACamerasMicrophonesEachShowWhereTheySpeak) {
  // Two mono streams, the first sounding in the first half second and the
  // second in the second: the waveform shows both.
  TempDir dir;
  // Both -map options are needed, as ffmpeg would otherwise keep a single audio stream. The
  // escaped commas stay inside the expressions instead of separating filters, and float PCM stores
  // 0.5 and 0.25 exactly.
  testing::make_with_ffmpeg(
      {"-f", "lavfi", "-i", "aevalsrc=0.5*lt(t\\,0.5):s=48000:d=1", "-f", "lavfi", "-i",
       "aevalsrc=0.25*gte(t\\,0.5):s=48000:d=1", "-map", "0", "-map", "1", "-c:a", "pcm_f32le"},
      dir.file("camera.mov"));
  auto track =
      decode_peaks(dir.file("camera.mov"), [](std::uint32_t) { return std::uint64_t{4800}; });
  ASSERT_TRUE(track) << track.error().message();
  ASSERT_EQ(track->peaks.size(), 10u);
  // Blocks last 0.1 s, so peak 2 covers 0.2 to 0.3 s and peak 7 covers 0.7 to 0.8 s. Averaging the
  // sounding stream with the silent one would halve these levels.
  EXPECT_FLOAT_EQ(track->peaks[2], 0.5f);
  EXPECT_FLOAT_EQ(track->peaks[7], 0.25f);
}

// After a hole in the sound's timestamps (10 packets of 1024 samples gone after
// 0.85 s), a burst stamped 2.0 s is drawn at 2.0 s, where it is heard.
TEST(Waveform, SoundAfterAHoleInItsTimestampsIsDrawnAtThem) {
  TempDir dir;
  // Frames 40 to 49 hold 10240 samples, about 0.213 s. Placing sound by counting samples would
  // draw the burst near 1.787 s and end the track near 2.787 s, both outside the tolerances below.
  testing::make_with_ffmpeg(
      {"-f", "lavfi", "-i", "aevalsrc='if(between(t,2,2.05),0.5*sin(2*PI*1000*t),0)':s=48000:d=3",
       "-af", "asetnsamples=n=1024,aselect='not(between(n,40,49))'", "-c:a", "aac"},
      dir.file("hole.m4a"));
  auto track = decode_peaks(dir.file("hole.m4a"), [](std::uint32_t) { return std::uint64_t{480}; });
  ASSERT_TRUE(track);
  // Starts at the size as a "none found" mark, which also ends the loop after the first hit. A
  // silent track leaves it near 3 s and fails the check.
  std::size_t first_loud = track->peaks.size();
  for (std::size_t i = 0; i < track->peaks.size() && first_loud == track->peaks.size(); ++i) {
    if (track->peaks[i] > 0.1f) first_loud = i;
  }
  EXPECT_NEAR(static_cast<double>(first_loud) / 100.0, 2.0, 0.011);
  EXPECT_NEAR(static_cast<double>(track->peaks.size()) / 100.0, 3.0, 0.03);
}

// A click at 0.5 s in Ogg Vorbis at 44.1 kHz, whose frame where the blocks
// change size is stamped 448 samples late, is drawn at 0.5 s, where it is heard.
TEST(Waveform, AVorbisClickIsDrawnAtItsTime) {
  TempDir dir;
  testing::make_with_ffmpeg(
      {"-f", "lavfi", "-i", "aevalsrc='if(eq(n,22050),0.9,0)':s=44100:d=2", "-c:a", "libvorbis"},
      dir.file("click.ogg"));
  // One sample per block makes a peak's index its sample number, so a shift of 448 samples cannot
  // hide within a block.
  auto track = decode_peaks(dir.file("click.ogg"), [](std::uint32_t) { return std::uint64_t{1}; });
  ASSERT_TRUE(track);
  const auto loudest = std::max_element(track->peaks.begin(), track->peaks.end());
  EXPECT_NEAR(static_cast<double>(loudest - track->peaks.begin()), 22050.0, 1.0);
  EXPECT_EQ(track->peaks.size(), 88200u);
}

TEST(Waveform, AStopRequestEndsTheDecode) {
  TempDir dir;
  testing::make_with_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=200:sample_rate=48000:duration=2"},
                            dir.file("tone.wav"));
  std::stop_source stop;
  // The block rule runs once the file is open, before the first packet.
  auto track = decode_peaks(
      dir.file("tone.wav"),
      [&](std::uint32_t) {
        // Stopping from inside the callback makes the moment of the request certain, with no
        // second thread or timing involved.
        stop.request_stop();
        return std::uint64_t{1024};
      },
      stop.get_token());
  ASSERT_FALSE(track.has_value());
  EXPECT_EQ(track.error().message(), "stopped before the end");
  // A stop request cannot be withdrawn, so the same token reaches this call already stopped.
  EXPECT_EQ(waveform_tiles(dir.file("tone.wav"), 100.0, 1000, stop.get_token()).error(),
            DecoderError::stopped());
}

TEST(Waveform, TilesUseTheRequestedDensityUntilTheCap) {
  TempDir dir;
  testing::make_with_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=200:sample_rate=48000:duration=2"},
                            dir.file("48k.wav"));
  testing::make_with_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=200:sample_rate=44100:duration=2"},
                            dir.file("44k.wav"));

  auto tiles = waveform_tiles(dir.file("48k.wav"), 100.0, 1000);
  ASSERT_TRUE(tiles);
  EXPECT_EQ(tiles->peaks_per_second, 100.0);  // blocks of 480
  EXPECT_EQ(tiles->peaks.size(), 200u);

  // 44100 / 7 is a whole 6300 samples, so the density is met exactly, and 88200 samples fill 14
  // blocks.
  auto slow = waveform_tiles(dir.file("44k.wav"), 7.0, 1000);
  ASSERT_TRUE(slow);
  EXPECT_EQ(slow->peaks_per_second, 7.0);  // blocks of 6300
  EXPECT_EQ(slow->peaks.size(), 14u);

  // The requested density would need 200 peaks. The cap of 50 spreads them over the 2 s, and the
  // reported density must drop to 25 with it, or the peaks would be placed at wrong times.
  auto capped = waveform_tiles(dir.file("48k.wav"), 100.0, 50);
  ASSERT_TRUE(capped);
  EXPECT_EQ(capped->peaks.size(), 50u);
  EXPECT_DOUBLE_EQ(capped->peaks_per_second, 25.0);
}

TEST(Waveform, RefusesBadRequests) {
  TempDir dir;
  testing::make_with_ffmpeg({"-f", "lavfi", "-i", "sine=sample_rate=8000:duration=0.2"}, dir.file("s.wav"));
  testing::make_with_ffmpeg({"-f", "lavfi", "-i", "testsrc=size=32x32:rate=5:duration=1", "-c:v", "mpeg4"},
                            dir.file("v.mp4"));
  struct Case {
    std::expected<WaveformTiles, DecoderError> result;
    const char* message;
  };
  // NaN has a row of its own because it compares false with everything, so a test for values at or
  // below zero does not catch it.
  const Case cases[] = {
      {waveform_tiles(dir.file("s.wav"), 0.0, 10), "unsupported: invalid waveform resolution"},
      {waveform_tiles(dir.file("s.wav"), -5.0, 10), "unsupported: invalid waveform resolution"},
      {waveform_tiles(dir.file("s.wav"), std::nan(""), 10), "unsupported: invalid waveform resolution"},
      {waveform_tiles(dir.file("s.wav"), 10.0, 0), "unsupported: invalid waveform resolution"},
      {waveform_tiles(dir.file("v.mp4"), 10.0, 10), "unsupported: no audio stream found"},
  };
  for (const auto& c : cases) {
    // Must stop the test here, since reading error() from a result that holds a value is
    // undefined.
    ASSERT_FALSE(c.result);
    EXPECT_EQ(c.result.error().message(), c.message);
  }
  auto zero = waveform_peaks(dir.file("s.wav"), 0);
  ASSERT_FALSE(zero);
  EXPECT_EQ(zero.error().message(), "unsupported: zero waveform buckets");
  // 2^40 float buckets would take 4 TiB, so the count has to be refused rather than allocated.
  auto huge = waveform_peaks(dir.file("s.wav"), std::uint64_t{1} << 40);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().message(), "unsupported: too many waveform buckets");
}

}  // namespace
}  // namespace tarvane::decoder::audio
