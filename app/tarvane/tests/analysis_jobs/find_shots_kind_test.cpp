// The "find_shots" job on footage made here: a hard cut found to the frame at
// the media's rate, its progress told, a cancel that stops it, a still
// picture refused in words; and the descriptions of shots found again kept.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "analysis_jobs/kinds/job_kinds.hpp"

namespace tarvane::analysis_jobs {
namespace {

namespace fs = std::filesystem;

class FindShotsKind : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("find-shots-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    // 1 s of testsrc2, then 1.5 s of smptebars, at 24 fps.
    const fs::path file = dir_ / "cut.mp4";
    const std::string command =
        "ffmpeg -nostdin -y -v error -f lavfi -i testsrc2=size=320x180:rate=24:duration=1 -f lavfi -i "
        "smptebars=size=320x180:rate=24:duration=1.5 -filter_complex '[0][1]concat=n=2:v=1:a=0' -pix_fmt yuv420p '" +
        file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    input_.media_id = 1;
    input_.path = file;
    input_.fingerprint = models::read_fingerprint(file).value_or(models::FileFingerprint{});
    input_.frame_rate = {24, 1};
    input_.duration = {60, {24, 1}};
    input_.width = 320;
    input_.height = 180;
  }
  void TearDown() override { fs::remove_all(dir_); }

  static const JobKind& kind() {
    static const JobKind k = find_shots_kind();
    return k;
  }

  fs::path dir_;
  JobInput input_;
};

TEST_F(FindShotsKind, FindsTheCutToTheFrameAndSaysHowFarItIs) {
  EXPECT_EQ(kind().priority, JobPriority::Low);
  EXPECT_FALSE(kind().unsaved);
  std::vector<double> told;
  std::stop_source stop;
  JobProgress progress([&](double f) { told.push_back(f); }, stop.get_token(), std::chrono::milliseconds(0));
  auto result = kind().run(input_, progress);
  ASSERT_TRUE(result) << result.error();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), 1.0);
  const models::AnalysisRef analysis = (*result)({}, input_.fingerprint);
  ASSERT_NE(analysis.shots(), nullptr);
  const auto& shots = *analysis.shots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].start, 0);
  EXPECT_EQ(shots[0].end, 24);
  EXPECT_EQ(shots[1].start, 24);
  EXPECT_EQ(shots[1].end, 60);
  EXPECT_EQ(analysis->fingerprint, input_.fingerprint);

  // Found again for the same file, the shots keep the lines that describe them.
  const models::AnalysisRef described = models::with_shots(
      {}, input_.fingerprint, std::vector<models::Shot>{{0, 24, 1, 1, "a test card"}, {24, 60, 1, 1, "colour bars"}});
  const models::AnalysisRef again = (*result)(described, input_.fingerprint);
  EXPECT_EQ(again.shots()->at(0).description, "a test card");
  EXPECT_EQ(again.shots()->at(1).description, "colour bars");
  // For another file's analysis, they do not.
  const models::AnalysisRef other = (*result)(described, models::FileFingerprint{1, 2});
  EXPECT_EQ(other.shots()->at(0).description, "");
}

TEST_F(FindShotsKind, ACancelStopsItAndAStillPictureIsRefusedInWords) {
  std::stop_source stop;
  stop.request_stop();
  JobProgress cancelled([](double) {}, stop.get_token());
  EXPECT_FALSE(kind().run(input_, cancelled));

  std::stop_source go;
  JobProgress progress([](double) {}, go.get_token());
  JobInput still = input_;
  still.is_image = true;
  const auto refused = kind().run(still, progress);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "it has no moving picture");
  JobInput gone = input_;
  gone.path = dir_ / "gone.mp4";
  const auto missing = kind().run(gone, progress);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "failed to open media");
}

TEST_F(FindShotsKind, ShotsFoundMeanwhileForTheFileAreNotLookedForAgain) {
  // The file is gone: a scan would fail.
  JobInput known = input_;
  known.path = dir_ / "gone.mp4";
  known.analysis = models::with_shots({}, input_.fingerprint, std::vector<models::Shot>{{0, 60, 1, 1, "a line"}});
  std::stop_source go;
  JobProgress progress([](double) {}, go.get_token());
  const auto result = kind().run(known, progress);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ((*result)(known.analysis, input_.fingerprint), known.analysis);
}

}  // namespace
}  // namespace tarvane::analysis_jobs
