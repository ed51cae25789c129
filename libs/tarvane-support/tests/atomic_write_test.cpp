/*
 * Checks that write_file_atomically replaces a file's content whole, keeps its mode and its links,
 * and on failure reports the step that failed. Each test works in a folder of its own and counts
 * that folder's entries to show that no temporary file stays behind.
 */
#include "tarvane/support/atomic_write.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tarvane/testing/unprivileged.hpp"

using tarvane::support::AtomicWriteError;
using tarvane::support::write_file_atomically;
namespace fs = std::filesystem;

namespace {

// The folder's name joins the process id and the test's name, so test processes running side by
// side do not share files.
class AtomicWrite : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("tarvane-atomic-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that crashed under the same process id may have left files that would upset the entry
    // counts.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Counts direct entries only; a folder counts as one, whatever it holds.
  std::size_t entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  fs::path dir_;
};

TEST_F(AtomicWrite, ReplacesContentAndKeepsPermissionsLeavingNoTemporaryFile) {
  const fs::path file = dir_ / "a.json";
  ASSERT_TRUE(write_file_atomically(file, "first"));
  ::chmod(file.c_str(), 0600);
  // A newly made file would take its mode from the umask, so finding 0600 afterwards shows that
  // the old file's mode was carried over.
  ASSERT_TRUE(write_file_atomically(file, "second, longer"));
  EXPECT_EQ(read(file), "second, longer");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, WritesThroughASymbolicLink) {
  const fs::path real = dir_ / "real.json";
  const fs::path link = dir_ / "link.json";
  ASSERT_TRUE(write_file_atomically(real, "old"));
  fs::create_symlink(real, link);
  ASSERT_TRUE(write_file_atomically(link, "new"));
  // A rename onto the link's own path would have put a regular file in its place and left
  // real.json with the old text.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read(real), "new");
}

TEST_F(AtomicWrite, AFailureNamesTheStepAndLeavesTheTargetAlone) {
  const fs::path missing = dir_ / "no-such-folder" / "a.json";
  const auto created = write_file_atomically(missing, "x");
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().step, AtomicWriteError::Step::Create);
  EXPECT_EQ(created.error().code, std::errc::no_such_file_or_directory);

  // A folder in the target's place cannot be replaced by a file.
  const fs::path occupied = dir_ / "occupied";
  // The folder is not empty, so neither a file nor an empty folder could take its place.
  fs::create_directories(occupied / "inside");
  const auto renamed = write_file_atomically(occupied, "x");
  ASSERT_FALSE(renamed);
  EXPECT_EQ(renamed.error().step, AtomicWriteError::Step::Rename);
  EXPECT_TRUE(fs::is_directory(occupied / "inside"));
  // Only `occupied` is left: the first call did not create the missing folder, and the second
  // removed its temporary after the failed rename.
  EXPECT_EQ(entries(), 1u);
}

TEST_F(AtomicWrite, AFileTheUserMayNotWriteIsRefusedAndKept) {
  // Root may write anything; the refusal is for a user whom permissions bind.
  ::chmod(dir_.c_str(), 0777);
  const fs::path kept = dir_ / "protected.json";
  const fs::path open = dir_ / "open.json";
  ASSERT_TRUE(write_file_atomically(kept, "mine"));
  ASSERT_TRUE(write_file_atomically(open, "old"));
  ::chmod(kept.c_str(), 0444);
  ::chmod(open.c_str(), 0666);
  // The outcome tells the failures apart: 1 when the protected file was not refused as expected, 2
  // when the open file could not be written.
  const int outcome = tarvane::testing::run_unprivileged([&] {
    const auto refused = write_file_atomically(kept, "theirs");
    // The folder is writable by everyone, so the system would allow a rename over the 0444 file;
    // the refusal has to come from the file's own mode.
    if (refused || refused.error().step != AtomicWriteError::Step::Access ||
        refused.error().code != std::errc::permission_denied) {
      return 1;
    }
    return write_file_atomically(open, "new") ? 0 : 2;
  });
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(read(kept), "mine");
  EXPECT_EQ(read(open), "new");
  EXPECT_EQ(entries(), 2u);
}

}  // namespace
