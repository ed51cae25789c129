// Every video's shots are looked for without being asked: its scan is queued
// when it is imported and when a project holding it opens without its shots
// for the file as it is now; a still picture is never scanned; and the
// shots found leave a saved project saved.

#include <cstdlib>
#include <fstream>

#include "worker_fixture.hpp"

namespace tarvane::workers::test {
namespace {

namespace fs = std::filesystem;

bool make_file(const fs::path& path, const std::string& input, int frames = 24) {
  const std::string command = "ffmpeg -nostdin -y -v error -f lavfi -i " + input + " -frames:v " +
                              std::to_string(frames) + " -pix_fmt yuv420p '" + path.string() + "'";
  return std::system(command.c_str()) == 0;
}

class ShotScanQueueTest : public WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    ctx.hooks.queue_analysis = [this](analysis_jobs::JobRequest r) {
      queued.push_back(std::move(r));
      return true;
    };
  }
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const auto& r : queued) out.push_back(r.kind);
    return out;
  }
  static models::AnalysisRef one_shot(const models::AnalysisRef& now, models::FileFingerprint of) {
    return models::with_shots(now, of, std::vector<models::Shot>{{0, 24, 0.9f, 0.8f, ""}});
  }
  std::vector<analysis_jobs::JobRequest> queued;
};

TEST_F(ShotScanQueueTest, AnImportedVideoIsScannedAndAStillPictureIsNot) {
  const fs::path video = dir_ / "a.mp4";
  const fs::path still = dir_ / "b.png";
  ASSERT_TRUE(make_file(video, "testsrc2=size=160x90:rate=24"));
  ASSERT_TRUE(make_file(still, "color=c=red:size=160x90", 1));
  ctx.session = 7;
  run(cmd::ImportMedia{still.string()});
  EXPECT_TRUE(queued.empty());
  run(cmd::ImportMedia{video.string()});
  ASSERT_EQ(kinds(), std::vector<std::string>{"find_shots"});
  EXPECT_EQ(queued[0].input.path, video);
  EXPECT_EQ(queued[0].input.session, 7u);
  EXPECT_EQ(queued[0].input.width, 160u);
  EXPECT_EQ(queued[0].input.fingerprint, models::read_fingerprint(video));
}

TEST_F(ShotScanQueueTest, AnOpenedProjectScansOnlyTheVideosWhoseShotsItDoesNotHoldForTheFileAsItIs) {
  const fs::path video = dir_ / "a.mp4";
  const fs::path other = dir_ / "c.mp4";
  ASSERT_TRUE(make_file(video, "testsrc2=size=160x90:rate=24"));
  ASSERT_TRUE(make_file(other, "smptebars=size=160x90:rate=24"));
  run(cmd::ImportMedia{video.string()});
  run(cmd::ImportMedia{other.string()});
  ASSERT_EQ(queued.size(), 2u);
  // The scan of the first ends; the second's is still to come when saved.
  run(cmd::StoreAnalysis{models::MediaId{queued[0].input.media_id}, video, queued[0].input.fingerprint, &one_shot,
                         {}, false});
  const fs::path project = dir_ / "p.tarvane";
  run(cmd::Save{project});
  queued.clear();

  const std::uint64_t before = ctx.session;
  run(cmd::Open{project});
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].input.path, other);
  // Asked in the project opened, so the change of project does not cancel it.
  EXPECT_EQ(queued[0].input.session, ctx.session);
  EXPECT_NE(ctx.session, before);

  // The first file changed since its shots were found: they are dropped and
  // it is scanned again.
  fs::last_write_time(video, fs::last_write_time(video) + std::chrono::seconds(5));
  queued.clear();
  run(cmd::Open{project});
  EXPECT_EQ(queued.size(), 2u);
}

TEST_F(ShotScanQueueTest, ShotsFoundLeaveASavedProjectSavedAndAnUnsavedOneUnsaved) {
  const fs::path video = dir_ / "a.mp4";
  ASSERT_TRUE(make_file(video, "testsrc2=size=160x90:rate=24"));
  run(cmd::ImportMedia{video.string()});
  ASSERT_EQ(queued.size(), 1u);
  const auto media = models::MediaId{queued[0].input.media_id};
  const auto fingerprint = queued[0].input.fingerprint;
  run(cmd::Save{dir_ / "p.tarvane"});
  ASSERT_FALSE(engine->has_unsaved_changes());
  const std::size_t depth = undo_depth();
  run(cmd::StoreAnalysis{media, video, fingerprint, &one_shot, {}, false});
  ASSERT_NE(engine->project().media(media)->analysis.shots(), nullptr);
  EXPECT_FALSE(engine->has_unsaved_changes());
  EXPECT_FALSE(poster->all<post::Projection>().back().snapshot.dirty);
  EXPECT_EQ(undo_depth(), depth);

  // With a change of the user's waiting, they are saved with it.
  run(cmd::AddMarker{"m", "", 0});
  run(cmd::StoreAnalysis{media, video, fingerprint,
                         [](const models::AnalysisRef& now, models::FileFingerprint of) {
                           return models::with_shots(now, of, std::vector<models::Shot>{{0, 12, 1, 1, ""}, {12, 24, 1, 1, ""}});
                         },
                         {}, false});
  EXPECT_TRUE(engine->has_unsaved_changes());
  EXPECT_EQ(engine->project().media(media)->analysis.shots()->size(), 2u);
}

}  // namespace
}  // namespace tarvane::workers::test
