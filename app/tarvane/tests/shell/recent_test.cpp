#include "shell/recent.hpp"

#include <gtest/gtest.h>

#include "tarvane/support/log.hpp"
#include "temp_home.hpp"

namespace tarvane::shell::recent {
namespace {

using testing::read_text;
using testing::TempHome;
using testing::write_text;
using Paths = std::vector<std::filesystem::path>;

TEST(Recent, FileLivesUnderHomeOrTheWorkingFolder) {
  TempHome home;
  EXPECT_EQ(file_path(), home.path() / ".tarvane" / "recent.json");
  ::unsetenv("HOME");
  EXPECT_EQ(file_path(), std::filesystem::path(".") / ".tarvane" / "recent.json");
}

TEST(Recent, WrittenFormIsByteForByte) {
  EXPECT_EQ(serialise({}), "[]");
  EXPECT_EQ(serialise({"/a/one.tarvane", "C:\\Films\\two.tarvane"}),
            "[\n  \"/a/one.tarvane\",\n  \"C:\\\\Films\\\\two.tarvane\"\n]");
}

TEST(Recent, MissingFileIsEmptyWithoutWarningAndFirstPushWritesOneEntry) {
  TempHome home;
  tarvane::support::LogCapture log;
  const auto file = file_path();
  EXPECT_TRUE(load(file).empty());
  EXPECT_TRUE(log.records().empty());
  EXPECT_EQ(push(file, "/films/trip.tarvane"), Paths{"/films/trip.tarvane"});
  EXPECT_EQ(read_text(file), "[\n  \"/films/trip.tarvane\"\n]");
}

// The list names the user's projects, private ones among them: only the
// user can read it, also one an earlier version left open to everyone.
TEST(Recent, OnlyTheUserCanReadTheList) {
  namespace fs = std::filesystem;
  TempHome home;
  const auto file = file_path();
  constexpr fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;
  (void)push(file, "/films/trip.tarvane");
  EXPECT_EQ(fs::status(file).permissions(), kPrivate);
  fs::permissions(file, kPrivate | fs::perms::group_read | fs::perms::others_read);
  (void)push(file, "/films/secret.tarvane");
  EXPECT_EQ(fs::status(file).permissions(), kPrivate);
}

TEST(Recent, UnparsableFilesReadAsEmptyWithOneWarning) {
  for (const std::string_view bytes : {"{\"a\": 1}", "[\"/a\", 3]", "", "[\"/a\"] x", "nope"}) {
    SCOPED_TRACE(bytes);
    TempHome home;
    const auto file = file_path();
    write_text(file, bytes);
    tarvane::support::LogCapture log;
    EXPECT_TRUE(load(file).empty());
    EXPECT_TRUE(log.contains("recent-projects file unparsable; treating as empty",
                             "tarvane_ui::recent"));
    EXPECT_EQ(push(file, "/b.tarvane"), Paths{"/b.tarvane"});
    EXPECT_EQ(read_text(file), "[\n  \"/b.tarvane\"\n]");
  }
}

TEST(Recent, KeepsTenNewestFirst) {
  TempHome home;
  const auto file = file_path();
  Paths twelve;
  for (int i = 0; i < 12; ++i) twelve.emplace_back("/p/" + std::to_string(i) + ".tarvane");
  write_text(file, serialise(twelve));
  const Paths loaded = load(file);
  ASSERT_EQ(loaded.size(), 10u);
  EXPECT_EQ(loaded.front(), twelve.front());
  const Paths pushed = push(file, "/new.tarvane");
  ASSERT_EQ(pushed.size(), 10u);
  EXPECT_EQ(pushed.front(), "/new.tarvane");
  EXPECT_EQ(pushed.back(), twelve[8]);
}

TEST(Recent, PushMovesAnExistingEntryComparedByComponents) {
  struct Case {
    Paths before;
    std::filesystem::path project;
    Paths after;
  };
  const Case cases[] = {
      {{"/a.tarvane", "/b.tarvane", "/c.tarvane"}, "/c.tarvane",
       {"/c.tarvane", "/a.tarvane", "/b.tarvane"}},
      {{"/x//films/./c.tarvane", "/a.tarvane"}, "/x/films/c.tarvane",
       {"/x/films/c.tarvane", "/a.tarvane"}},
      {{"/X/c.tarvane"}, "/x/c.tarvane", {"/x/c.tarvane", "/X/c.tarvane"}},
      // Older duplicates other than the pushed path stay where they are.
      {{"/d.tarvane", "/d.tarvane"}, "/e.tarvane", {"/e.tarvane", "/d.tarvane", "/d.tarvane"}},
  };
  for (const auto& c : cases) {
    TempHome home;
    const auto file = file_path();
    write_text(file, serialise(c.before));
    EXPECT_EQ(push(file, c.project), c.after);
    EXPECT_EQ(load(file), c.after);
  }
}

TEST(Recent, PushReportsAFolderItCannotCreateAndStillReturnsTheList) {
  TempHome home;
  write_text(home.path() / "blocker", "a file where a folder should be");
  tarvane::support::LogCapture log;
  const auto file = home.path() / "blocker" / "recent.json";
  EXPECT_EQ(push(file, "/a.tarvane"), Paths{"/a.tarvane"});
  EXPECT_TRUE(log.contains("recents update skipped: couldn't create dir:", "tarvane_ui::recent"));
}

TEST(Recent, RowsCarryTheStemAndThePath) {
  const auto rows = to_ui_model({"/films/Summer trip.tarvane", "/films/noext", "/",
                                 std::filesystem::path("/films/bad\xff.tarvane")});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (RecentProject{"Summer trip", "/films/Summer trip.tarvane"}));
  EXPECT_EQ(rows[1].name, "noext");
  EXPECT_EQ(rows[2].name, "");
  EXPECT_EQ(rows[3].name, "bad\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tarvane::shell::recent
