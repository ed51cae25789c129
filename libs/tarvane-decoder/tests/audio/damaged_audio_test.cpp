// A damaged audio packet costs its own samples, not the whole file.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "audio/audio_fixtures.hpp"
#include "tarvane/decoder/audio/audio_decoder.hpp"
#include "tarvane/decoder/audio/waveform.hpp"
#include "tarvane/support/log.hpp"

using namespace tarvane::decoder;
using namespace tarvane::decoder::audio;
using namespace tarvane::decoder::audio::testing;

namespace {

// A copy of an MP4 file (media data first) whose media bytes from `from` to
// `to` (fractions of them) have every `step`-th byte flipped.
void damage(const std::filesystem::path& in, const std::filesystem::path& out, double from,
            double to, std::size_t step) {
  std::ifstream file(in, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::size_t mdat = bytes.find("mdat");
  const std::size_t moov = bytes.find("moov");
  ASSERT_NE(mdat, std::string::npos);
  ASSERT_GT(moov, mdat);
  const std::size_t begin = mdat + 4;
  const auto at = [&](double f) { return begin + static_cast<std::size_t>(f * (moov - 4 - begin)); };
  for (std::size_t i = at(from); i < at(to); i += step) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
  std::ofstream(out, std::ios::binary) << bytes;
}

class DamagedAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    make_with_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:a", "aac"},
                     dir.file("tone.m4a"));
    // About ten flipped bytes in the middle: a packet or two fail to decode.
    damage(dir.file("tone.m4a"), dir.file("flipped.m4a"), 0.5, 0.502, 4);
    // Every packet damaged.
    damage(dir.file("tone.m4a"), dir.file("garbage.m4a"), 0.0, 1.0, 3);
  }
  TempDir dir;
};

TEST_F(DamagedAudio, BadPacketsAreSkippedWithOneWarning) {
  tarvane::support::LogCapture capture;
  auto decoder = AudioDecoder::open(dir.file("flipped.m4a"), 48'000);
  ASSERT_TRUE(decoder.has_value()) << decoder.error().message();
  std::vector<float> buffer(2 * 4096);
  std::size_t frames = 0;
  for (;;) {
    auto got = decoder->read(buffer);
    ASSERT_TRUE(got.has_value()) << got.error().message();
    if (*got == 0) break;
    frames += *got;
  }
  // The packets that fail are heard as silence, so the sound after them stays
  // at its time: the file reads as long as the undamaged one.
  EXPECT_EQ(frames, decode_all(dir.file("tone.m4a"), 48'000).size() / 2);
  std::size_t warnings = 0;
  for (const auto& r : capture.records())
    warnings += r.message.starts_with("skipping audio packets that fail to decode");
  EXPECT_EQ(warnings, 1U);

  auto peaks = waveform_peaks(dir.file("flipped.m4a"), 20);
  ASSERT_TRUE(peaks.has_value()) << peaks.error().message();
  EXPECT_EQ(peaks->size(), 20U);
}

TEST_F(DamagedAudio, AFileWhereNothingDecodesFails) {
  auto decoder = AudioDecoder::open(dir.file("garbage.m4a"), 48'000);
  ASSERT_TRUE(decoder.has_value()) << decoder.error().message();
  std::vector<float> buffer(2 * 4096);
  auto got = decoder->read(buffer);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message(), "decode failed");

  auto peaks = waveform_peaks(dir.file("garbage.m4a"), 20);
  ASSERT_FALSE(peaks.has_value());
  EXPECT_EQ(peaks.error().message(), "decode failed");
}

}  // namespace
