// The offset between two recordings of one spoken scene, each made by the
// ffmpeg tool from one espeak-ng voice: the second late by a known time, at
// another level, through another microphone's band, with its own hiss.

#include "tarvane/analysis/sound_offset.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tarvane/decoder/audio/audio_decoder.hpp"

extern char** environ;

namespace tarvane::analysis {
namespace {

namespace fs = std::filesystem;

int run_tool(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SoundOffsetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / fmt::format("tarvane-sound-offset-{}", getpid()));
    fs::create_directories(*dir_);
    ASSERT_EQ(run_tool({"espeak-ng", "-w", file("voice.wav"),
                        "Two cameras heard this scene at once. The second one started a little late, "
                        "somewhere else in the room, and its sound is quieter and full of hiss. "
                        "Lining the two up by ear takes a while; by their sound it takes a moment."}),
              0);
    // The scene: a second of room before the voice and after it.
    ASSERT_EQ(ffmpeg({"-i", file("voice.wav"), "-af", "adelay=1000:all=1,apad=pad_dur=1", "-ar", "48000"},
                     "scene.wav"),
              0);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(*dir_, ec);
    delete dir_;
  }

  static std::string file(const std::string& name) { return (*dir_ / name).string(); }

  static int ffmpeg(std::vector<std::string> args, const std::string& out) {
    std::vector<std::string> argv{"ffmpeg", "-y", "-hide_banner", "-loglevel", "error"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(file(out));
    return run_tool(argv);
  }

  // The scene as a second camera heard it: `late` seconds later, at `gain`,
  // through a narrower band and with hiss of `hiss` amplitude when not 0.
  static std::string camera(const std::string& name, double late, double gain, double hiss) {
    std::string chain = fmt::format("[0:a]adelay={}:all=1,volume={}", static_cast<int>(std::lround(late * 1000)), gain);
    if (hiss > 0) {
      chain += fmt::format(",highpass=f=200,lowpass=f=3500[s];anoisesrc=color=white:amplitude={}:seed=5[n];"
                           "[s][n]amix=inputs=2:duration=first:normalize=0",
                           hiss);
    }
    EXPECT_EQ(ffmpeg({"-i", file("scene.wav"), "-filter_complex", chain, "-ar", "48000"}, name), 0);
    return file(name);
  }

  static std::vector<float> mono(const std::string& path) {
    auto decoder = decoder::audio::AudioDecoder::open(path, kSoundOffsetRate);
    EXPECT_TRUE(decoder.has_value());
    std::vector<float> out;
    if (!decoder) return out;
    std::vector<float> chunk(8192);
    for (;;) {
      auto got = decoder->read(chunk);
      if (!got || *got == 0) break;
      for (std::size_t i = 0; i < *got; ++i) out.push_back(0.5f * (chunk[2 * i] + chunk[2 * i + 1]));
    }
    return out;
  }

  static fs::path* dir_;
};

fs::path* SoundOffsetTest::dir_ = nullptr;

TEST_F(SoundOffsetTest, FindsHowLateTheSecondRecordingIs) {
  struct Case {
    const char* name;
    double late;
    double gain;
    double hiss;
  };
  const Case cases[] = {
      {"a third of a second", 0.3, 1.0, 0.0},
      {"two seconds, quieter", 2.0, 0.25, 0.0},
      {"ten seconds, with hiss", 10.0, 1.0, 0.1},
      {"a third of a second, quieter, other band and hiss", 0.3, 0.2, 0.06},
  };
  const std::vector<float> first = mono(file("scene.wav"));
  ASSERT_GT(first.size(), kSoundOffsetRate * 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> second = mono(camera("camera.wav", c.late, c.gain, c.hiss));
    const auto found = find_sound_offset(first, second, kSoundOffsetRate);
    ASSERT_TRUE(found.has_value());
    // Well inside a frame at 60 per second.
    EXPECT_NEAR(found->seconds, c.late, 0.004);
    EXPECT_GE(found->match, 0.8);
    // The other way round, the offset is the same the other way.
    const auto back = find_sound_offset(second, first, kSoundOffsetRate);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->seconds, -c.late, 0.004);
  }
}

// A recorder and a camera mixed together echo unless they meet to the
// sample of the mix (48 kHz): where their waves match, the offset is read
// from the waves, though they come at the analysis rate, 8 kHz. Offsets
// that fall between its samples, at another level, in another band, with
// hiss.
TEST_F(SoundOffsetTest, FindsTheOffsetToTheSampleWhereTheWavesMatch) {
  struct Case {
    const char* name;
    int samples;  // at 48 kHz
    double gain;
    double hiss;
  };
  const Case cases[] = {
      {"2.517 s", 120816, 1.0, 0.0},
      {"2.517 s and a sample, quieter", 120817, 0.5, 0.0},
      {"0.3 s and three samples, with hiss", 14403, 1.0, 0.02},
      {"1.2 s and five samples, quieter, with hiss", 57605, 0.3, 0.02},
  };
  const std::vector<float> first = mono(file("scene.wav"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string chain = fmt::format("[0:a]adelay={}S:all=1,volume={}", c.samples, c.gain);
    if (c.hiss > 0) {
      chain += fmt::format(
          "[s];anoisesrc=color=white:amplitude={}:seed=7[n];[s][n]amix=inputs=2:duration=first:"
          "normalize=0",
          c.hiss);
    }
    ASSERT_EQ(
        ffmpeg({"-i", file("scene.wav"), "-filter_complex", chain, "-ar", "48000"}, "recorder.wav"),
        0);
    const auto found = find_sound_offset(first, mono(file("recorder.wav")), kSoundOffsetRate);
    ASSERT_TRUE(found.has_value());
    EXPECT_NEAR(found->seconds, c.samples / 48000.0, 0.5 / 48000);
  }
}

TEST_F(SoundOffsetTest, RecordingsWithNothingInCommonHaveNoOffset) {
  ASSERT_EQ(run_tool({"espeak-ng", "-v", "en+f3", "-s", "120", "-w", file("other.wav"),
                      "Nothing here was said in the first room, by anyone, at any time."}),
            0);
  const std::vector<float> first = mono(file("scene.wav"));
  EXPECT_FALSE(find_sound_offset(first, mono(file("other.wav")), kSoundOffsetRate).has_value());
  ASSERT_EQ(ffmpeg({"-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono", "-t", "5"}, "silence.wav"), 0);
  EXPECT_FALSE(find_sound_offset(first, mono(file("silence.wav")), kSoundOffsetRate).has_value());
  EXPECT_FALSE(find_sound_offset(first, std::vector<float>(100, 0.5f), kSoundOffsetRate).has_value());
  EXPECT_FALSE(find_sound_offset(first, first, 0).has_value());
}

TEST(LoudnessEnvelope, IsTheRmsEveryTwoMilliseconds) {
  // A 0.5-amplitude square wave: RMS 0.5 everywhere, then silence.
  std::vector<float> samples(8000, 0.0f);
  for (std::size_t i = 0; i < 4000; ++i) samples[i] = (i / 4) % 2 == 0 ? 0.5f : -0.5f;
  const std::vector<float> envelope = loudness_envelope(samples, 8000);
  ASSERT_EQ(envelope.size(), 500u);
  EXPECT_NEAR(envelope[100], 0.5f, 1e-4);
  EXPECT_NEAR(envelope[400], 0.0f, 1e-6);
  EXPECT_TRUE(loudness_envelope(samples, 0).empty());
}

}  // namespace
}  // namespace tarvane::analysis
