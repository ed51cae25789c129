#include "tarvane/support/temporary_files.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;
using tarvane::support::process_runs;
using tarvane::support::remove_stale_temporaries;
using tarvane::support::sibling_temporary;
using tarvane::support::temporary_writer;

namespace {

// The id of a process that has ended (reaped, so no process has it until the
// system hands it out again).
pid_t ended_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(TemporaryFiles, NamesAreHiddenUniqueAndCarryTheWriter) {
  const fs::path a = sibling_temporary("/films/p.tarvane");
  const fs::path b = sibling_temporary("/films/p.tarvane");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), "/films");
  EXPECT_TRUE(a.filename().string().starts_with(".p.tarvane.tarvane-" + std::to_string(::getpid()) + "-"));
  EXPECT_EQ(temporary_writer(a.filename().native()), ::getpid());
  EXPECT_EQ(sibling_temporary("p.tarvane").parent_path(), ".");

  struct Case {
    const char* name;
    std::optional<pid_t> writer;
  };
  const Case cases[] = {
      {".p.tarvane.tarvane-3189-10.tmp", 3189},
      {".a.b.c.mp4.tarvane-42-0.tmp", 42},
      {".x.tarvane-1-2.tmp", 1},
      {".cut.mp4.tarvane-42-0@render-02.tmp", 42},       // with the machine it was written on
      {".notes.2024-1.tmp", std::nullopt},               // a user's own, without the stamp
      {"p.tarvane.tarvane-3189-10.tmp", std::nullopt},   // not hidden
      {".p.tarvane.tarvane-3189-10", std::nullopt},      // no suffix
      {".p.tarvane.tarvane-3189.tmp", std::nullopt},     // no counter
      {".p.tarvane.tarvane--3189-1.tmp", std::nullopt},  // a sign
      {".p.tarvane.tarvane-0-1.tmp", std::nullopt},      // no process has id 0
      {".p.tarvane.tarvane-31x9-1.tmp", std::nullopt},
      {".p.tarvane.tarvane-3189-1x.tmp", std::nullopt},
      {".tarvane-3189-1.tmp", std::nullopt},  // no name before the stamp
      {".p.tarvane.tarvane-99999999999999999999-1.tmp", std::nullopt},
      {".idx.tmp", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(temporary_writer(c.name), c.writer) << c.name;
}

TEST(TemporaryFiles, ProcessesThatRunAndThatEnded) {
  EXPECT_TRUE(process_runs(::getpid()));
  EXPECT_TRUE(process_runs(1));
  EXPECT_FALSE(process_runs(ended_process()));
}

TEST(TemporaryFiles, OnlyOurStaleOnesAreRemoved) {
  const fs::path dir = fs::temp_directory_path() / ("tarvane-stale-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  const auto make = [&](const fs::path& file) { std::ofstream(file) << "x"; };
  const pid_t gone = ended_process();
  const std::string g = std::to_string(gone);
  const fs::path stale = dir / (".p.tarvane.tarvane-" + g + "-3.tmp");
  const fs::path stale_export = dir / (".out.mp4.tarvane-" + g + "-0.tmp");
  make(stale);
  make(stale_export);
  const std::set<fs::path> kept = {
      dir / (".p.tarvane.tarvane-" + std::to_string(::getpid()) + "-7.tmp"),  // this process's
      dir / ".p.tarvane.tarvane-1-7.tmp",                                     // a running writer
      dir / ("p.tarvane.tarvane-" + g + "-3.tmp"),  // not one of our names
      dir / (".p.tarvane." + g + "-3.tmp"),         // a user's name of that shape
      dir / "p.tarvane",
      dir / "sub" / (".p.tarvane.tarvane-" + g + "-4.tmp"),          // not in this folder
      dir / (".p.tarvane.tarvane-" + g + "-5@another-machine.tmp"),  // its process may run there
  };
  for (const auto& f : kept) make(f);
  fs::create_directories(dir / (".folder.tarvane-" + g + "-1.tmp"));
  // Another user's file of that name (only root can make one here).
  const fs::path theirs = dir / (".q.tarvane.tarvane-" + g + "-5.tmp");
  if (::geteuid() == 0) {
    make(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  }
  fs::create_symlink(dir / "p.tarvane", dir / (".link.tarvane-" + g + "-1.tmp"));

  EXPECT_EQ(remove_stale_temporaries(dir), 2u);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(stale_export));
  for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_TRUE(fs::is_directory(dir / (".folder.tarvane-" + g + "-1.tmp")));
  if (::geteuid() == 0) {
    EXPECT_TRUE(fs::exists(theirs));
  }
  EXPECT_TRUE(fs::is_symlink(dir / (".link.tarvane-" + g + "-1.tmp")));
  // The answer for a process id decides; a folder that is missing removes nothing.
  make(stale);
  EXPECT_EQ(remove_stale_temporaries(dir, [](pid_t) { return true; }), 0u);
  EXPECT_TRUE(fs::exists(stale));
  EXPECT_EQ(remove_stale_temporaries(dir / "missing"), 0u);
  fs::remove_all(dir);
}

// What a process killed while it wrote left behind (its note and its
// temporary) goes at the next start; what a process that still runs writes
// stays, and so does a user's file in the same folder.
TEST(TemporaryFiles, AKilledWritersTemporaryGoesAtTheNextStart) {
  const fs::path dir = fs::temp_directory_path() / ("tarvane-abandoned-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const fs::path notes = dir / "notes";
  const fs::path films = dir / "films";
  fs::create_directories(films);
  std::ofstream(films / "trip.mp4") << "a user's film";
  std::ofstream(films / ".trip.mp4.2024-1.tmp") << "a user's hidden file";

  // A writer that ends without taking its note back, as a kill -9 does.
  const pid_t child = ::fork();
  if (child == 0) {
    (void)new tarvane::support::TemporaryFolderNote(notes, films);
    std::ofstream(sibling_temporary(films / "trip.mp4")) << "half a film";
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  fs::path left;
  for (const auto& entry : fs::directory_iterator(films))
    if (entry.path().filename().string().starts_with(".trip.mp4.tarvane-" + std::to_string(child) + "-"))
      left = entry.path();
  ASSERT_FALSE(left.empty()) << "the killed writer left no temporary";

  {
    // This process writes there too, as a second editor would.
    tarvane::support::TemporaryFolderNote mine(notes, films);
    const fs::path writing = sibling_temporary(films / "other.mp4");
    std::ofstream(writing) << "being written";
    EXPECT_EQ(tarvane::support::remove_abandoned_temporaries(notes), 1u);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(writing));
    EXPECT_TRUE(fs::exists(films / "trip.mp4"));
    EXPECT_TRUE(fs::exists(films / ".trip.mp4.2024-1.tmp"));
    // The killed writer's note went; this process's stays while it writes.
    EXPECT_EQ(std::distance(fs::directory_iterator(notes), fs::directory_iterator()), 1);
  }
  EXPECT_TRUE(fs::is_empty(notes));
  EXPECT_EQ(tarvane::support::remove_abandoned_temporaries(dir / "missing"), 0u);
  fs::remove_all(dir);
}

// The notes folder names the user's folders: it is the user's alone under
// any umask, and one an earlier version left open is narrowed.
TEST(TemporaryFiles, TheNotesFolderIsPrivateUnderAnyUmask) {
  const fs::path dir = fs::temp_directory_path() / ("tarvane-notes-mode-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const mode_t old_mask = ::umask(0);
  {
    tarvane::support::TemporaryFolderNote note(dir / "made", dir);
    fs::create_directories(dir / "open");
    fs::permissions(dir / "open", fs::perms::all);
    tarvane::support::TemporaryFolderNote narrowed(dir / "open", dir);
  }
  ::umask(old_mask);
  EXPECT_EQ(fs::status(dir / "made").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(dir / "open").permissions(), fs::perms::owner_all);
  fs::remove_all(dir);
}

}  // namespace
