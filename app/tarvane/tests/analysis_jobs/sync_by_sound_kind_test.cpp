// The "sync_by_sound" job on recordings made here from one espeak-ng voice:
// the second one 0.3 s late, quieter and under hiss, found to within a
// frame with its progress told; a stop obeyed; and two recordings of
// different words refused in the clips' own names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "analysis_jobs/kinds/job_kinds.hpp"

namespace tarvane::analysis_jobs {
namespace {

namespace fs = std::filesystem;

class SyncBySoundKind : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sync-by-sound-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    ASSERT_EQ(run("espeak-ng -w '" + (dir_ / "voice.wav").string() +
                  "' 'Both recorders heard this sentence, one of them a little later than the other.'"),
              0);
    ASSERT_EQ(run("espeak-ng -v en+f3 -w '" + (dir_ / "other.wav").string() +
                  "' 'Nothing of this was said anywhere near the first recorder.'"),
              0);
    record("near.wav", "adelay=1000:all=1,apad=pad_dur=1");
    record("far.wav", "adelay=1300:all=1,apad=pad_dur=1,volume=0.3[s];anoisesrc=color=white:amplitude=0.02:seed=5[n];"
                      "[s][n]amix=inputs=2:duration=first:normalize=0");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static int run(const std::string& command) { return std::system(command.c_str()); }
  void record(const std::string& name, const std::string& filter) {
    ASSERT_EQ(run("ffmpeg -nostdin -y -v error -i '" + (dir_ / "voice.wav").string() + "' -filter_complex '[0:a]" +
                  filter + "' -ar 48000 '" + (dir_ / name).string() + "'"),
              0);
  }
  // All of a file's sound, as a clip at 48 kHz ticks would play it.
  SoundStretch sound(const std::string& name, const std::string& file, std::int64_t seconds) const {
    return SoundStretch{name, dir_ / file, models::TimeRange{{0, {48000, 1}}, {seconds * 48000, {48000, 1}}}};
  }

  static const JobKind& kind() {
    static const JobKind k = sync_by_sound_kind();
    return k;
  }

  fs::path dir_;
};

TEST_F(SyncBySoundKind, FindsHowLateTheSecondRecordingIsAndSaysHowFarItIs) {
  EXPECT_EQ(kind().priority, JobPriority::Normal);
  EXPECT_TRUE(kind().unsaved);
  JobInput input;
  input.clips = {"1", "2"};
  input.sounds = {sound("\"near\"", "near.wav", 6), sound("\"far\"", "far.wav", 6)};
  std::vector<double> told;
  std::stop_source stop;
  JobProgress progress([&](double f) { told.push_back(f); }, stop.get_token(), std::chrono::milliseconds(0));
  auto result = kind().run(input, progress);
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(result->sound_offsets.size(), 1u);
  EXPECT_NEAR(result->sound_offsets.front(), 0.3, 1.0 / 30.0);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), 1.0);

  stop.request_stop();
  JobProgress stopped([](double) {}, stop.get_token());
  EXPECT_FALSE(kind().run(input, stopped));
}

TEST_F(SyncBySoundKind, RecordingsWithNothingInCommonAreRefusedByName) {
  JobInput input;
  input.clips = {"1", "2"};
  input.sounds = {sound("\"near\"", "near.wav", 6), sound("\"other\"", "other.wav", 3)};
  JobProgress progress([](double) {}, std::stop_token{});
  auto result = kind().run(input, progress);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "\"other\" shares no sound with \"near\"");
}

}  // namespace
}  // namespace tarvane::analysis_jobs
