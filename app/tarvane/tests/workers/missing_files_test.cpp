// The pool files held missing until they are found whole and readable.

#include "workers/missing_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tarvane/testing/unprivileged.hpp"
#include "worker_fixture.hpp"

namespace tarvane::workers::test {
namespace {

// A file put back without read permission is looked at again once it may be
// read, though its size and time stay as they were. Run as a user without
// privileges: root reads any file.
TEST(MissingFilesTest, AFileThatMayNotBeReadIsLookedAtAgainOnceItMay) {
  const std::filesystem::path dir = temp_dir("tarvane-missing-files");
  std::filesystem::permissions(dir, std::filesystem::perms::all);
  const std::filesystem::path file = dir / "clip.mp4";
  const int failed = tarvane::testing::run_unprivileged([&file] {
    MissingFiles files;
    if (!files.missing(file)) return 1;
    std::ofstream(file) << "the whole file";
    if (::chmod(file.c_str(), 0) != 0) return 2;
    if (files.settled(file) || files.settled(file) || files.settled(file)) return 3;
    if (::chmod(file.c_str(), 0644) != 0) return 4;
    if (files.settled(file)) return 5;  // first sight of the readable file
    if (!files.settled(file)) return 6;
    if (files.settled(file)) return 7;  // this version was tried
    files.take_back(file);
    return files.missing(file) ? 8 : 0;
  });
  std::filesystem::remove_all(dir);
  EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace tarvane::workers::test
