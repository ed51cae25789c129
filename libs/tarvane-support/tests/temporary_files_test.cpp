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
  EXPECT_TRUE(a.filename().string().starts_with(".p.tarvane." + std::to_string(::getpid()) + "-"));
  EXPECT_EQ(temporary_writer(a.filename().native()), ::getpid());
  EXPECT_EQ(sibling_temporary("p.tarvane").parent_path(), ".");

  struct Case {
    const char* name;
    std::optional<pid_t> writer;
  };
  const Case cases[] = {
      {".p.tarvane.3189-10.tmp", 3189},
      {".a.b.c.mp4.42-0.tmp", 42},
      {".x.1-2.tmp", 1},
      {"p.tarvane.3189-10.tmp", std::nullopt},   // not hidden
      {".p.tarvane.3189-10", std::nullopt},      // no suffix
      {".p.tarvane.3189.tmp", std::nullopt},     // no counter
      {".p.tarvane.-3189-1.tmp", std::nullopt},  // a sign
      {".p.tarvane.0-1.tmp", std::nullopt},      // no process has id 0
      {".p.tarvane.31x9-1.tmp", std::nullopt},
      {".p.tarvane.3189-1x.tmp", std::nullopt},
      {".3189-1.tmp", std::nullopt},  // no name before the stamp
      {".p.tarvane.99999999999999999999-1.tmp", std::nullopt},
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
  const fs::path stale = dir / (".p.tarvane." + g + "-3.tmp");
  const fs::path stale_export = dir / (".out.mp4." + g + "-0.tmp");
  make(stale);
  make(stale_export);
  const std::set<fs::path> kept = {
      dir / (".p.tarvane." + std::to_string(::getpid()) + "-7.tmp"),  // this process's
      dir / ".p.tarvane.1-7.tmp",                                      // a running writer
      dir / ("p.tarvane." + g + "-3.tmp"),                            // not one of our names
      dir / "p.tarvane",
      dir / "sub" / (".p.tarvane." + g + "-4.tmp"),  // not in this folder
  };
  for (const auto& f : kept) make(f);
  fs::create_directories(dir / (".folder." + g + "-1.tmp"));
  // Another user's file of that name (only root can make one here).
  const fs::path theirs = dir / (".q.tarvane." + g + "-5.tmp");
  if (::geteuid() == 0) {
    make(theirs);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  }
  fs::create_symlink(dir / "p.tarvane", dir / (".link." + g + "-1.tmp"));

  EXPECT_EQ(remove_stale_temporaries(dir), 2u);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(stale_export));
  for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_TRUE(fs::is_directory(dir / (".folder." + g + "-1.tmp")));
  if (::geteuid() == 0) {
    EXPECT_TRUE(fs::exists(theirs));
  }
  EXPECT_TRUE(fs::is_symlink(dir / (".link." + g + "-1.tmp")));
  // The answer for a process id decides; a folder that is missing removes nothing.
  make(stale);
  EXPECT_EQ(remove_stale_temporaries(dir, [](pid_t) { return true; }), 0u);
  EXPECT_TRUE(fs::exists(stale));
  EXPECT_EQ(remove_stale_temporaries(dir / "missing"), 0u);
  fs::remove_all(dir);
}

}  // namespace
