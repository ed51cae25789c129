// A refused import tells the user which file and why: a folder, a file they
// may not read, an empty file, or one that is not media or is damaged.

#include <unistd.h>

#include <fstream>

#include "worker_fixture.hpp"
#include "workers/import_failure.hpp"

namespace tarvane::workers::test {
namespace {

class ImportFailureTest : public WorkerTest {};

TEST_F(ImportFailureTest, EachRefusedFileIsReportedWithItsReasonAndNothingEntersThePool) {
  std::filesystem::create_directories(dir_ / "folder.mp4");
  { std::ofstream(dir_ / "empty.mp4"); }
  { std::ofstream(dir_ / "corrupt.mp4", std::ios::binary) << std::string(4096, '\x5a') << "not a movie"; }
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"folder.mp4", "it is a folder, not a file"},
      {"empty.mp4", "the file is empty"},
      {"corrupt.mp4", "it is not a media file, or it is damaged"},
      {"gone.mp4", "the file doesn't exist"},
  };
  for (const auto& c : cases) {
    poster->clear();
    const std::string path = (dir_ / c.name).string();
    run(cmd::ImportMedia{path});
    const auto failures = poster->all<post::ImportFailed>();
    ASSERT_EQ(failures.size(), 1u) << c.name;
    EXPECT_EQ(failures[0].path, path);
    EXPECT_EQ(failures[0].reason, c.reason) << c.name;
    EXPECT_EQ(poster->count<post::Projection>(), 0u) << c.name;
  }
  EXPECT_TRUE(engine->project().media_pool.empty());
}

// Reading is never refused to root, under which the tests run in CI, so the
// refusal is judged from the facts the file system would give.
TEST(ImportFailureReason, ARefusedReadOrLookUpIsAMatterOfPermission) {
  const auto failed_open = engine::EngineError::probe("failed to open media");
  for (const std::errc refusal : {std::errc::permission_denied, std::errc::operation_not_permitted}) {
    ImportedFileFacts unreadable;
    unreadable.open_error = std::make_error_code(refusal);
    EXPECT_EQ(import_failure_reason(unreadable, failed_open), "you don't have permission to read it");
    ImportedFileFacts hidden;
    hidden.status_error = std::make_error_code(refusal);
    EXPECT_EQ(import_failure_reason(hidden, failed_open), "you don't have permission to read it");
  }
}

TEST_F(ImportFailureTest, AFileWithoutReadPermissionIsReportedSoForAnOrdinaryUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may read any file";
  const auto path = dir_ / "locked.mp4";
  { std::ofstream(path) << "data"; }
  std::filesystem::permissions(path, std::filesystem::perms::none);
  run(cmd::ImportMedia{path.string()});
  const auto failures = poster->all<post::ImportFailed>();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].reason, "you don't have permission to read it");
}

TEST(ImportFailureReason, AReadableMediaFileKeepsTheEnginesOwnReason) {
  ImportedFileFacts fine;
  fine.size = 1000;
  EXPECT_EQ(import_failure_reason(fine, engine::EngineError::import("video has zero duration")),
            "video has zero duration");
  EXPECT_EQ(import_failure_reason(fine, engine::EngineError::probe("unsupported: no video or audio stream found")),
            "unsupported: no video or audio stream found");
}

}  // namespace
}  // namespace tarvane::workers::test
