// The lock beside an open project and the Save that asks before it writes
// over a file another editor saved meanwhile.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "worker_fixture.hpp"
#include "workers/posts.hpp"
#include "workers/project_file_lock.hpp"

extern char** environ;

namespace tarvane::workers::test {
namespace {

std::string host() {
  char name[256] = {};
  (void)::gethostname(name, sizeof name - 1);
  return name;
}

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A process that runs until the object goes: another editor, as far as a
// lock can tell.
class OtherProcess {
 public:
  OtherProcess() {
    const char* argv[] = {"sleep", "600", nullptr};
    if (::posix_spawnp(&pid_, "sleep", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0)
      pid_ = -1;
  }
  ~OtherProcess() { end(); }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;
  // Ends it and waits for it: its pid names no process any more.
  void end() {
    if (pid_ <= 0 || ended_) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ended_ = true;
  }
  [[nodiscard]] pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

// Editors, each its own process, that take a project's lock at the same
// moment and, once told, let it go at the same moment. They wait on pipes,
// not on time: each is held at a pipe until the last has been started.
class RacingEditors {
 public:
  RacingEditors(const std::filesystem::path& project, int count) {
    if (::pipe(go_) != 0 || ::pipe(taken_) != 0 || ::pipe(done_) != 0) return;
    for (int i = 0; i < count; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) editor(project);
      if (pid > 0) pids_.push_back(pid);
    }
    ::close(go_[0]);
    ::close(taken_[1]);
    ::close(done_[0]);
  }
  ~RacingEditors() {
    ::close(go_[1]);
    ::close(taken_[0]);
    ::close(done_[1]);
    for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
  }
  RacingEditors(const RacingEditors&) = delete;
  RacingEditors& operator=(const RacingEditors&) = delete;

  // All take the lock at once; true once each of them holds it.
  bool take() {
    ::close(go_[1]);
    go_[1] = -1;
    std::size_t holding = 0;
    char said = 0;
    while (holding < pids_.size() && ::read(taken_[0], &said, 1) == 1 && said == '1') ++holding;
    return holding == pids_.size();
  }
  // All let the lock go at once; true once each has ended as it should.
  bool release() {
    ::close(done_[1]);
    done_[1] = -1;
    bool ended_well = true;
    for (const pid_t pid : pids_) {
      int status = 0;
      ended_well &=
          ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    pids_.clear();
    return ended_well;
  }
  // The lock's lines that name them, sorted.
  [[nodiscard]] std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const pid_t pid : pids_) out.push_back(fmt::format("{} {}", pid, host()));
    std::ranges::sort(out);
    return out;
  }

 private:
  // The child: waits for the start, takes the lock, says so, waits to be
  // told to let it go.
  [[noreturn]] void editor(const std::filesystem::path& project) {
    ::close(go_[1]);
    ::close(taken_[0]);
    ::close(done_[1]);
    char ignored = 0;
    while (::read(go_[0], &ignored, 1) > 0) {
    }
    std::optional<ProjectLock> lock = ProjectLock::take(project);
    const char said = lock ? '1' : '0';
    if (::write(taken_[1], &said, 1) != 1) ::_exit(1);
    while (::read(done_[0], &ignored, 1) > 0) {
    }
    lock.reset();
    ::_exit(0);
  }

  int go_[2] = {-1, -1};
  int taken_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  std::vector<pid_t> pids_;
};

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  std::ranges::sort(out);
  return out;
}

// Editors that open or close one project at the same moment each read the
// lock, add or take out their line and write it back: without a hold on
// the file between the read and the write, one's line was lost (a third
// editor was then not told the project was open) or a closed editor's line
// was left behind.
TEST(ProjectFileHold, EditorsTakingAndLettingGoAtOnceKeepEachOthersLines) {
  const auto dir = temp_dir("tarvane-lock-race");
  const auto project = dir / "promo.tarvane";
  const auto lock = project_lock_path(project);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    RacingEditors editors(project, 8);
    ASSERT_TRUE(editors.take());
    EXPECT_EQ(sorted_lines(contents(lock)), editors.lines());
    EXPECT_TRUE(project_held_elsewhere(project).has_value());
    ASSERT_TRUE(editors.release());
    EXPECT_FALSE(std::filesystem::exists(lock)) << contents(lock);
    std::filesystem::remove(lock);
  }
  std::filesystem::remove_all(dir);
}

using ProjectFileHoldTest = WorkerTest;

TEST_F(ProjectFileHoldTest, ALockNamesEveryLiveEditorThatHoldsTheProjectAndGoesWithTheLast) {
  const auto project = dir_ / "promo.tarvane";
  const auto lock = project_lock_path(project);
  EXPECT_EQ(lock, dir_ / ".promo.tarvane.lock");
  OtherProcess live;
  OtherProcess gone;
  ASSERT_GT(live.pid(), 0);
  ASSERT_GT(gone.pid(), 0);
  gone.end();
  const std::string me = fmt::format("{} {}\n", ::getpid(), host());
  const std::string them = fmt::format("{} {}\n", live.pid(), host());
  const std::string afar = "4242 some-other-host\n";
  const std::string ended = fmt::format("{} {}\n", gone.pid(), host());
  struct Case {
    const char* what;
    std::string text;  // none written when empty
    bool held;
    std::string kept;  // the lock once this editor has let go: none when empty
  };
  const Case cases[] = {
      {"no lock", "", false, ""},
      {"a live editor", them, true, them},
      {"one of another host", afar, true, afar},
      {"an editor that ended", ended, false, ""},
      {"this editor", me, false, ""},
      {"not a lock", "garbage\n", false, ""},
      {"a live editor and one that ended", ended + them, true, them},
      {"two live editors", them + afar, true, them + afar},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(lock);
    if (!c.text.empty()) std::ofstream(lock) << c.text;
    EXPECT_EQ(project_held_elsewhere(project).has_value(), c.held) << c.what;
    // Opened anyway, as the user chose when asked: this editor holds it too.
    auto taken = ProjectLock::take(project);
    ASSERT_TRUE(taken.has_value()) << c.what;
    EXPECT_EQ(contents(lock), c.kept + me) << c.what;
    EXPECT_EQ(project_held_elsewhere(project).has_value(), c.held) << c.what;
    taken.reset();
    if (c.kept.empty()) {
      EXPECT_FALSE(std::filesystem::exists(lock)) << c.what;
    } else {
      EXPECT_EQ(contents(lock), c.kept) << c.what;
    }
  }

  // The other editor lets go first: the lock stays this editor's.
  std::filesystem::remove(lock);
  std::ofstream(lock) << them;
  auto taken = ProjectLock::take(project);
  ASSERT_TRUE(taken.has_value());
  live.end();
  EXPECT_FALSE(project_held_elsewhere(project));
  EXPECT_TRUE(std::filesystem::exists(lock));
  taken.reset();
  EXPECT_FALSE(std::filesystem::exists(lock));

  // A lock written anew by another editor once this one's had gone is left.
  taken = ProjectLock::take(project);
  ASSERT_TRUE(taken.has_value());
  std::ofstream(lock) << afar;
  taken.reset();
  EXPECT_EQ(contents(lock), afar);
}

TEST_F(ProjectFileHoldTest, ASaveOverAFileAnotherEditorSavedAsksFirstAndLosesNeither) {
  const auto path = dir_ / "promo.tarvane";
  add_track();
  run(cmd::Save{path});
  ASSERT_TRUE(std::filesystem::exists(project_lock_path(path)));
  run(cmd::Open{path});
  ASSERT_EQ(poster->count<post::SessionError>(), 0u);

  // Only touched: the bytes are the same, and the Save goes ahead.
  std::filesystem::last_write_time(
      path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  add_track();
  run(cmd::Save{path});
  EXPECT_TRUE(poster->all<post::SaveFinished>().back().ok);
  EXPECT_EQ(poster->count<post::SaveChangedOnDisk>(), 0u);

  // Another editor's save: held back and said, the file left as it wrote it.
  const std::string theirs = contents(path) + "\n";
  { std::ofstream(path, std::ios::binary) << theirs; }
  add_track();
  run(cmd::Save{path});
  ASSERT_EQ(poster->count<post::SaveChangedOnDisk>(), 1u);
  EXPECT_EQ(poster->all<post::SaveChangedOnDisk>().back().path, path);
  EXPECT_FALSE(poster->all<post::SaveFinished>().back().ok);
  EXPECT_EQ(contents(path), theirs);
  EXPECT_TRUE(engine->has_unsaved_changes());

  // Kept under another name: the other file stays, and the lock moves along.
  const auto mine = dir_ / "promo-mine.tarvane";
  run(cmd::Save{mine});
  EXPECT_TRUE(poster->all<post::SaveFinished>().back().ok);
  EXPECT_EQ(contents(path), theirs);
  EXPECT_FALSE(std::filesystem::exists(project_lock_path(path)));
  EXPECT_TRUE(std::filesystem::exists(project_lock_path(mine)));

  // Or written over when the user says so.
  run(cmd::Open{path});
  { std::ofstream(path, std::ios::binary) << theirs << "\n"; }
  add_track();
  run(cmd::Save{path});
  EXPECT_EQ(poster->count<post::SaveChangedOnDisk>(), 2u);
  run(cmd::Save{path, {}, true});
  EXPECT_TRUE(poster->all<post::SaveFinished>().back().ok);
  EXPECT_NE(contents(path), theirs + "\n");
  EXPECT_FALSE(engine->has_unsaved_changes());
}

}  // namespace
}  // namespace tarvane::workers::test
