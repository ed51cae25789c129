#include "tarvane/decoder/audio/audio_decoder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_fixtures.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::decoder::audio {
namespace {

using testing::TempDir;

// A chirp has a different waveform at every position, so a read that starts
// one frame off shows up as a large difference.
const std::string kChirp = "aevalsrc=0.5*sin(2*PI*(150+120*t)*t)|0.4*sin(2*PI*(260+90*t)*t):s=44100:d=4";

class AudioDecoderTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<TempDir>();
    testing::make_with_ffmpeg({"-f", "lavfi", "-i", kChirp, "-c:a", "pcm_s16le"}, wav());
    testing::make_with_ffmpeg({"-f", "lavfi", "-i", kChirp, "-c:a", "libmp3lame", "-b:a", "256k"}, mp3());
    testing::make_with_ffmpeg({"-f", "lavfi", "-i", kChirp, "-c:a", "aac", "-b:a", "256k"}, m4a());
    // A camera's MP4 without B-pictures: its first picture and its first
    // sound both at 0.
    testing::make_with_ffmpeg(
        {"-f", "lavfi", "-i", "testsrc=size=64x64:rate=30:duration=4", "-f", "lavfi", "-i", kChirp,
         "-c:v", "libx264", "-bf", "0", "-c:a", "aac", "-b:a", "256k"},
        camera());
    testing::make_with_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=22050:duration=1", "-ac",
                               "1", "-c:a", "pcm_s16le"},
                              mono22k());
    testing::make_with_ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x64:rate=10:duration=1", "-c:v", "mpeg4"},
                              silent_video());
  }
  static void TearDownTestSuite() { dir_.reset(); }

  static std::filesystem::path wav() { return dir_->file("chirp.wav"); }
  static std::filesystem::path mp3() { return dir_->file("chirp.mp3"); }
  static std::filesystem::path m4a() { return dir_->file("chirp.m4a"); }
  static std::filesystem::path camera() { return dir_->file("camera.mp4"); }
  static std::filesystem::path mono22k() { return dir_->file("mono22k.wav"); }
  static std::filesystem::path silent_video() { return dir_->file("silent.mp4"); }

  static std::unique_ptr<TempDir> dir_;
};

std::unique_ptr<TempDir> AudioDecoderTest::dir_;

TEST_F(AudioDecoderTest, RefusesWhatItCannotDecode) {
  auto zero = AudioDecoder::open(wav(), 0);
  ASSERT_FALSE(zero);
  EXPECT_EQ(zero.error().message(), "unsupported: zero output sample rate");

  auto video = AudioDecoder::open(silent_video(), 48000);
  ASSERT_FALSE(video);
  EXPECT_EQ(video.error().message(), "unsupported: no audio stream found");

  auto missing = AudioDecoder::open(dir_->file("missing.wav"), 48000);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, DecoderError::Kind::Open);

  // Noise with an MP3 name, and a WAV cut off inside its first frame.
  std::vector<float> garbage(4096);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<float>((i * 7919) % 613) * 1e9f;
  testing::write_float_wav(dir_->file("garbage.mp3"), garbage, 44100, 2);
  {
    std::ofstream junk(dir_->file("junk.mp3"), std::ios::binary);
    junk.write(reinterpret_cast<const char*>(garbage.data()), 4096);
  }
  std::filesystem::copy_file(wav(), dir_->file("cut.wav"));
  std::filesystem::resize_file(dir_->file("cut.wav"), 50);
  for (const char* name : {"junk.mp3", "cut.wav"}) {
    auto opened = AudioDecoder::open(dir_->file(name), 48000);
    if (!opened) continue;  // refusing is fine; so is decoding nothing
    std::vector<float> buf(1024);
    for (int i = 0; i < 1000; ++i) {
      auto n = opened->read(buf);
      if (!n || *n == 0) break;
    }
  }
}

TEST_F(AudioDecoderTest, MonoSourceBecomesEqualStereoAtTheOutputRate) {
  const auto all = testing::decode_all(mono22k(), 48000);
  const std::size_t frames = all.size() / 2;
  EXPECT_NEAR(static_cast<double>(frames), 48000.0, 64.0);
  for (std::size_t i = 0; i < frames; ++i) ASSERT_EQ(all[i * 2], all[i * 2 + 1]) << i;
  EXPECT_NEAR(testing::zero_crossing_frequency(all, 0, 48000), 300.0, 1.0);
}

TEST_F(AudioDecoderTest, EachOfManyUnnamedChannelsIsHeardOnBothSides) {
  // A field recorder's eight microphones, one to a channel, with no speaker
  // named for any: each channel alone carries a sound in its own file, and
  // each is heard on both sides as a mono sound is (none left out as a
  // film's LFE would be).
  constexpr std::uint16_t kChannels = 8;
  constexpr float kLevel = 0.5F;
  for (std::uint16_t speaking = 0; speaking < kChannels; ++speaking) {
    std::vector<float> samples(static_cast<std::size_t>(4800) * kChannels, 0.0F);
    for (std::size_t frame = 0; frame < 4800; ++frame)
      samples[frame * kChannels + speaking] = kLevel;
    const auto file = dir_->file("poly" + std::to_string(speaking) + ".wav");
    testing::write_float_wav(file, samples, 48000, kChannels);
    const auto all = testing::decode_all(file, 48000);
    ASSERT_EQ(all.size(), 4800U * 2) << "channel " << speaking + 1;
    EXPECT_NEAR(all[2400 * 2], kLevel / std::sqrt(2.0F), 1e-4) << "channel " << speaking + 1;
    EXPECT_NEAR(all[2400 * 2 + 1], kLevel / std::sqrt(2.0F), 1e-4) << "channel " << speaking + 1;
  }
  // A film's 5.1 is mixed down as FFmpeg mixes it: its front left stays left.
  const auto film = dir_->file("film51.wav");
  testing::make_with_ffmpeg(
      {"-f", "lavfi", "-i", "aevalsrc=0.5|0|0|0|0|0:c=5.1:s=48000:d=0.1", "-c:a", "pcm_f32le"},
      film);
  const auto mixed = testing::decode_all(film, 48000);
  ASSERT_GT(mixed.size(), 2400U * 2);
  EXPECT_GT(mixed[2400 * 2], 0.2F);
  EXPECT_NEAR(mixed[2400 * 2 + 1], 0.0F, 1e-6);
}

TEST_F(AudioDecoderTest, EveryMicrophoneOfACameraIsHeardWhereEachHasAStream) {
  // Two mono streams, as a camera records a shotgun and a lavalier
  // microphone: both are heard, each spread over both sides, also after a
  // seek. A stereo programme beside a mono one (a film and its commentary)
  // plays the programme alone.
  const auto level = [](const char* value) {
    return std::string("aevalsrc=") + value + ":s=48000:d=1";
  };
  const auto camera = dir_->file("camera.mov");
  testing::make_with_ffmpeg({"-f", "lavfi", "-i", level("0.25"), "-f", "lavfi", "-i",
                             level("0.125"), "-map", "0", "-map", "1", "-c:a", "pcm_f32le"},
                            camera);
  const float both = (0.25F + 0.125F) / std::sqrt(2.0F);
  const auto all = testing::decode_all(camera, 48000);
  ASSERT_GE(all.size(), 48000U * 2);
  EXPECT_NEAR(all[24000 * 2], both, 1e-4);
  EXPECT_NEAR(all[24000 * 2 + 1], both, 1e-4);
  auto decoder = AudioDecoder::open(camera, 48000);
  ASSERT_TRUE(decoder.has_value());
  ASSERT_TRUE(decoder->seek(30000).has_value());
  std::vector<float> frames(200);
  auto got = decoder->read(frames);
  ASSERT_TRUE(got.has_value());
  ASSERT_EQ(*got, 100U);
  EXPECT_NEAR(frames[0], both, 1e-4);
  EXPECT_NEAR(frames[199], both, 1e-4);
  // Opened again after itself, as the player opens clip after clip.
  auto again = AudioDecoder::open_after(std::move(*decoder), camera, 48000);
  ASSERT_TRUE(again.has_value());
  ASSERT_TRUE(again->seek(100).has_value());
  got = again->read(frames);
  ASSERT_TRUE(got.has_value());
  EXPECT_NEAR(frames[0], both, 1e-4);

  const auto film = dir_->file("film.mov");
  testing::make_with_ffmpeg({"-f", "lavfi", "-i", "aevalsrc=0.25|0.25:s=48000:d=1", "-f", "lavfi",
                             "-i", level("0.125"), "-map", "0", "-map", "1", "-c:a", "pcm_f32le"},
                            film);
  const auto programme = testing::decode_all(film, 48000);
  ASSERT_GE(programme.size(), 48000U * 2);
  EXPECT_NEAR(programme[24000 * 2], 0.25F, 1e-4);
}

TEST_F(AudioDecoderTest, ReadsOnlyWholeFrames) {
  auto decoder = AudioDecoder::open(wav(), 44100);
  ASSERT_TRUE(decoder);
  std::vector<float> one(1, -7.0f);
  auto none = decoder->read(one);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, 0u);
  EXPECT_EQ(one[0], -7.0f);
  std::vector<float> seven(7, -7.0f);
  auto three = decoder->read(seven);
  ASSERT_TRUE(three);
  EXPECT_EQ(*three, 3u);
  EXPECT_EQ(seven[6], -7.0f);
  EXPECT_EQ(decoder->position(), std::optional<std::int64_t>(3));

  // Seeking to where the decoder stands changes nothing.
  ASSERT_TRUE(decoder->seek(3));
  std::vector<float> next(8);
  ASSERT_TRUE(decoder->read(next));
  const auto reference = testing::decode_all(wav(), 44100);
  for (std::size_t i = 0; i < next.size(); ++i) EXPECT_EQ(next[i], reference[6 + i]);
}

struct SeekCase {
  const char* name;
  std::filesystem::path (*file)();
  float tolerance;  // lossy codecs decode slightly differently after a jump
  // Another rate than the file's resamples: the frames after a jump are
  // still the very ones of reading through.
  std::uint32_t output_rate = 44100;
};

class AudioDecoderSeekTest : public AudioDecoderTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(AudioDecoderSeekTest, NextReadStartsExactlyAtTheTarget) {
  const SeekCase& c = GetParam();
  const auto reference = testing::decode_all(c.file(), c.output_rate);
  const auto total = static_cast<std::int64_t>(reference.size() / 2);
  ASSERT_GT(total, 150000);

  auto decoder = AudioDecoder::open(c.file(), c.output_rate);
  ASSERT_TRUE(decoder);
  // Short forward skip, long forward jump, backward jump, back to the start.
  for (std::int64_t target : {std::int64_t{1000}, std::int64_t{30000}, std::int64_t{130017},
                              std::int64_t{61234}, std::int64_t{70000}, std::int64_t{0}}) {
    ASSERT_TRUE(decoder->seek(target)) << target;
    EXPECT_EQ(decoder->position(), std::optional<std::int64_t>(target));
    std::vector<float> got(4096 * 2);
    auto n = decoder->read(got);
    ASSERT_TRUE(n);
    ASSERT_EQ(*n, 4096u);
    float worst = 0.0f;
    for (std::size_t i = 0; i < got.size(); ++i) {
      worst = std::max(worst, std::fabs(got[i] - reference[static_cast<std::size_t>(target) * 2 + i]));
    }
    EXPECT_LE(worst, c.tolerance) << c.name << " target " << target;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AudioDecoderSeekTest,
    ::testing::Values(SeekCase{"wav", &AudioDecoderTest::wav, 0.0f},
                      SeekCase{"mp3", &AudioDecoderTest::mp3, 2e-3f},
                      SeekCase{"m4a", &AudioDecoderTest::m4a, 2e-3f},
                      SeekCase{"wav_at_48k", &AudioDecoderTest::wav, 0.0f, 48000},
                      SeekCase{"m4a_at_48k", &AudioDecoderTest::m4a, 2e-3f, 48000},
                      SeekCase{"camera_mp4", &AudioDecoderTest::camera, 2e-3f, 48000}),
    [](const auto& info) { return std::string(info.param.name); });

// A take's sound from its very first sample, as the ffmpeg tool decodes it,
// also after a seek back to it: a clip cut from the start of a camera file
// plays its first words whole. (A camera that writes no B-pictures has its
// first picture and its first sound at 0, so a seek of the file by its
// pictures passes the sound's priming.)
TEST_F(AudioDecoderTest, AFileIsReadFromItsFirstSampleAsTheFfmpegToolDecodesIt) {
  struct Case {
    std::filesystem::path file;
    std::uint32_t rate;
    float tolerance;
  };
  for (const Case& c : {Case{wav(), 44100, 1e-6f}, Case{mp3(), 44100, 2e-3f},
                        Case{m4a(), 44100, 2e-3f}, Case{camera(), 48000, 2e-3f}}) {
    SCOPED_TRACE(c.file.filename().string());
    const auto raw = dir_->file(c.file.filename().string() + ".f32");
    testing::make_with_ffmpeg({"-i", c.file.string(), "-map", "0:a", "-f", "f32le", "-ac", "2",
                               "-ar", std::to_string(c.rate)},
                              raw);
    std::vector<float> tool(4096 * 2);
    std::ifstream(raw, std::ios::binary)
        .read(reinterpret_cast<char*>(tool.data()),
              static_cast<std::streamsize>(tool.size() * sizeof(float)));
    auto decoder = AudioDecoder::open(c.file, c.rate);
    ASSERT_TRUE(decoder);
    for (const bool after_seek : {false, true}) {
      if (after_seek) {
        std::vector<float> elsewhere(1024 * 2);
        ASSERT_TRUE(decoder->seek(60000));
        ASSERT_TRUE(decoder->read(elsewhere));
        ASSERT_TRUE(decoder->seek(0));
      }
      std::vector<float> got(tool.size());
      auto n = decoder->read(got);
      ASSERT_TRUE(n);
      ASSERT_EQ(*n, 4096u);
      std::size_t first_off = got.size();
      for (std::size_t i = 0; i < got.size() && first_off == got.size(); ++i) {
        if (std::fabs(got[i] - tool[i]) > c.tolerance) first_off = i;
      }
      EXPECT_EQ(first_off, got.size())
          << (after_seek ? "after a seek to 0" : "just opened") << ": frame " << first_off / 2
          << " reads " << got[first_off] << ", the tool " << tool[first_off];
    }
  }
}

// A recording whose sound has a hole in its timestamps (a recorder that dropped
// packets, a file joined from pieces: here 10 packets of 1024 samples gone
// after 0.85 s) plays the sound after the hole at its timestamps, as the ffmpeg
// tool and a seek place it: a burst stamped 2.0 s is heard at 2.0 s reading
// through, not 0.21 s early, at the playback rate as at the transcription one.
TEST_F(AudioDecoderTest, SoundAfterAHoleInItsTimestampsIsHeardAtThem) {
  const std::vector<std::string> burst_with_hole = {
      "-f",  "lavfi",
      "-i",  "aevalsrc='if(between(t,2,2.05),0.5*sin(2*PI*1000*t),0)':s=48000:d=3",
      "-af", "asetnsamples=n=1024,aselect='not(between(n,40,49))'"};
  const auto made = [&](const std::string& name, const std::vector<std::string>& codec) {
    std::vector<std::string> args = burst_with_hole;
    args.insert(args.end(), codec.begin(), codec.end());
    testing::make_with_ffmpeg(args, dir_->file(name));
    return dir_->file(name);
  };
  const std::filesystem::path files[] = {made("hole.m4a", {"-c:a", "aac"}),
                                         made("hole.mkv", {"-c:a", "pcm_s16le"})};
  for (const auto& file : files) {
    for (const std::uint32_t rate : {48000U, 16000U}) {
      SCOPED_TRACE(file.filename().string() + " at " + std::to_string(rate));
      // The time of the first loud sample of `frames`, read from `from` on.
      const auto burst_at = [rate](const std::vector<float>& frames, std::size_t from) {
        for (std::size_t i = 0; i < frames.size() / 2; ++i) {
          if (std::fabs(frames[2 * i]) > 0.1f) return static_cast<double>(from + i) / rate;
        }
        return -1.0;
      };
      const auto all = testing::decode_all(file, rate);
      EXPECT_NEAR(burst_at(all, 0), 2.0, 0.001);
      EXPECT_NEAR(static_cast<double>(all.size() / 2) / rate, 3.0, 0.03);
      // A seek to just before the burst finds it there too.
      auto decoder = AudioDecoder::open(file, rate);
      ASSERT_TRUE(decoder);
      const std::size_t target = rate * 199 / 100;
      ASSERT_TRUE(decoder->seek(static_cast<std::int64_t>(target)));
      std::vector<float> got(rate / 20 * 2);
      ASSERT_TRUE(decoder->read(got));
      EXPECT_NEAR(burst_at(got, target), 2.0, 0.001);
    }
  }
}

// A click at 0.5 s is heard at 0.5 s whatever the codec and its rate. Ogg
// Vorbis stamps the frame where its blocks change size (around the click)
// up to 448 samples late and the next one where it lies: no hole is heard
// there, at 44.1 or 32 kHz as at 48 kHz, and AAC keeps its own priming out.
TEST_F(AudioDecoderTest, AClickIsHeardAtItsTimeInEveryCodecAndRate) {
  struct Case {
    const char* codec;
    int rate;
  };
  for (const Case& c : {Case{"libvorbis", 22050}, Case{"libvorbis", 32000},
                        Case{"libvorbis", 44100}, Case{"libvorbis", 48000}, Case{"aac", 44100}}) {
    const std::string name = std::string(c.codec) + "_" + std::to_string(c.rate);
    SCOPED_TRACE(name);
    const auto file = dir_->file(name + (std::string(c.codec) == "aac" ? ".m4a" : ".ogg"));
    testing::make_with_ffmpeg({"-f", "lavfi", "-i",
                               "aevalsrc='if(eq(n," + std::to_string(c.rate / 2) +
                                   "),0.9,0)':s=" + std::to_string(c.rate) + ":d=2",
                               "-c:a", c.codec},
                              file);
    // The frame of the loudest sample of `frames`, read from `from` on.
    const auto loudest = [](const std::vector<float>& frames, std::size_t from) {
      std::size_t at = 0;
      for (std::size_t i = 0; i < frames.size() / 2; ++i) {
        if (std::fabs(frames[2 * i]) > std::fabs(frames[2 * at])) at = i;
      }
      return static_cast<double>(from + at);
    };
    for (const std::uint32_t output : {48000U, static_cast<std::uint32_t>(c.rate)}) {
      EXPECT_NEAR(loudest(testing::decode_all(file, output), 0), output / 2.0, 1.0)
          << "read through at " << output;
      // Played from 0.4 s, as after a seek.
      auto decoder = AudioDecoder::open(file, output);
      ASSERT_TRUE(decoder);
      const std::size_t from = output * 2 / 5;
      ASSERT_TRUE(decoder->seek(static_cast<std::int64_t>(from)));
      std::vector<float> got(output / 5 * 2);
      ASSERT_TRUE(decoder->read(got));
      EXPECT_NEAR(loudest(got, from), output / 2.0, 1.0) << "read from 0.4 s at " << output;
    }
  }
}

TEST_F(AudioDecoderTest, ADecoderOpenedAfterAnotherReadsWhatOneJustOpenedReads) {
  // Through the demuxer of a decoder left in the middle of the same file, or
  // after one of another file, the frames read at every target are those of
  // a decoder just opened, sample for sample.
  const auto frames_at = [](AudioDecoder& decoder, std::int64_t target) {
    std::vector<float> got(2048 * 2);
    EXPECT_TRUE(decoder.seek(target));
    auto n = decoder.read(got);
    EXPECT_TRUE(n && *n == 2048u);
    return got;
  };
  for (const auto& file : {wav(), mp3(), m4a()}) {
    SCOPED_TRACE(file.filename().string());
    for (const auto& before : {file, mono22k()}) {
      for (std::int64_t target : {std::int64_t{0}, std::int64_t{5000}, std::int64_t{100000}, std::int64_t{120000}}) {
        auto previous = AudioDecoder::open(before, 44100);
        ASSERT_TRUE(previous);
        (void)frames_at(*previous, before == file ? 110000 : 20000);  // left there
        auto after = AudioDecoder::open_after(std::move(*previous), file, 44100);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->path(), file);
        auto fresh = AudioDecoder::open(file, 44100);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(frames_at(*after, target), frames_at(*fresh, target)) << "target " << target;
      }
    }
  }
}

TEST_F(AudioDecoderTest, ShortSkipsDecodeForwardAndLongJumpsUseTheMp3Index) {
  support::LogCapture logs;
  auto decoder = AudioDecoder::open(mp3(), 44100);
  ASSERT_TRUE(decoder);
  std::vector<float> frame(2);
  ASSERT_TRUE(decoder->read(frame));  // the position is known from here on
  ASSERT_TRUE(decoder->seek(1 + 48000));
  EXPECT_FALSE(logs.contains("built mp3 seek index"));
  ASSERT_TRUE(decoder->seek(1 + 48000 + 48001));
  EXPECT_TRUE(logs.contains("built mp3 seek index", "tarvane_decoder::audio::mp3_index"));
  EXPECT_EQ(decoder->position(), std::optional<std::int64_t>(96002));
}

TEST_F(AudioDecoderTest, SeekPastTheEndReadsNothing) {
  auto decoder = AudioDecoder::open(wav(), 44100);
  ASSERT_TRUE(decoder);
  ASSERT_TRUE(decoder->seek(10'000'000));
  std::vector<float> buf(256);
  auto n = decoder->read(buf);
  ASSERT_TRUE(n);
  EXPECT_EQ(*n, 0u);
  auto again = decoder->read(buf);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, 0u);
  // The far end of the range is just as much past the end.
  ASSERT_TRUE(decoder->seek(INT64_MAX));
  auto far = decoder->read(buf);
  ASSERT_TRUE(far);
  EXPECT_EQ(*far, 0u);
  ASSERT_TRUE(decoder->seek(0));
  auto back = decoder->read(buf);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, 128u);
}

TEST_F(AudioDecoderTest, Mp3IndexListsEveryFrameOnce) {
  auto index = build_mp3_index(mp3());
  ASSERT_TRUE(index);
  ASSERT_GT(index->entries.size(), 100u);
  for (std::size_t i = 1; i < index->entries.size(); ++i) {
    EXPECT_LT(index->entries[i - 1].pts, index->entries[i].pts);
  }
  auto aac = build_mp3_index(m4a());
  ASSERT_FALSE(aac);
  EXPECT_EQ(aac.error().message(), "unsupported: stream is not MP3");
}

}  // namespace
}  // namespace tarvane::decoder::audio
