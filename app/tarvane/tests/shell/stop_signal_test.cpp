// The real executable stopped from outside while it holds unsaved work: a
// logout or shutdown (SIGTERM), its terminal closing (SIGHUP), Ctrl+C
// (SIGINT). The work must be in the autosave slot the next start offers, and
// the editor must end by the signal, having let go of its locks and logged
// no error; started through nohup, it goes on running when its terminal
// closes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/persist.hpp"
#include "temp_home.hpp"
#include "workers/autosave.hpp"

extern char** environ;

namespace tarvane::shell::stop_signal_test {
namespace {

namespace fs = std::filesystem;

// A start and an import on a machine under twice its cores' load, with the
// sanitizers; well inside the editor's first autosave, 30 s after start.
constexpr std::chrono::seconds kStopWait{90};

// How the editor is started: by itself, or through nohup, as one that is to
// go on running when its terminal closes.
enum class Start { plain, nohup };

// The editor started on `media` with `home`, its log in `log`, the stop
// signals at their default action whatever the test runner was given.
pid_t start_editor(Start start, const fs::path& home, const fs::path& media, const fs::path& log) {
  std::vector<std::string> env;
  for (char** at = environ; *at != nullptr; ++at) {
    const std::string entry(*at);
    if (!entry.starts_with("HOME=") && !entry.starts_with("QT_QPA_PLATFORM=") &&
        !entry.starts_with("SPDLOG_LEVEL=") && !entry.starts_with("TARVANE_QUIT_AFTER_START="))
      env.push_back(entry);
  }
  env.insert(env.end(), {"HOME=" + home.string(), "QT_QPA_PLATFORM=offscreen", "SPDLOG_LEVEL=info",
                         "NO_COLOR=1"});
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string nohup = "nohup";
  std::string executable = TARVANE_EXECUTABLE;
  std::string file = media.string();
  std::vector<char*> argv{executable.data(), file.data(), nullptr};
  if (start == Start::nohup) argv.insert(argv.begin(), nohup.data());

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// Waits for the editor's end; its wait status, or nothing when it is still
// running after `limit` (it is then killed).
std::optional<int> wait_for_end(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return status;
}

// Whether the process ignores `signal`, as its status in /proc says.
bool ignores(pid_t pid, int signal) {
  std::istringstream status(testing::read_text(fs::path("/proc") / std::to_string(pid) / "status"));
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigIgn:"))
      return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) != 0;
  }
  return false;
}

bool log_says(const fs::path& log, const std::string& line) {
  return testing::read_text(log).find(line) != std::string::npos;
}

struct Case {
  const char* name;
  Start start;
  // Sent in this order; the editor is to end by `ends_by` and, when
  // `ignored` is not 0, to ignore that one.
  std::vector<int> sent;
  int ends_by;
  int ignored = 0;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class StopSignal : public ::testing::TestWithParam<Case> {};

// Started on a media file, the editor has a new project holding it, never
// saved; the signals come before the first autosave.
TEST_P(StopSignal, KeepsTheUnsavedWorkForTheNextStartAndEndsByTheSignal) {
  const Case& c = GetParam();
  testing::TempHome home;
  const fs::path video = workers::testing::media().video;
  const fs::path log = home.path() / "editor.log";
  const fs::path autosaves = home.path() / ".tarvane" / "autosave";
  const pid_t editor = start_editor(c.start, home.path(), video, log);
  ASSERT_GT(editor, 0);

  const auto until = std::chrono::steady_clock::now() + kStopWait;
  while (!log_says(log, "imported media into pool") && std::chrono::steady_clock::now() < until &&
         ::waitpid(editor, nullptr, WNOHANG) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(log_says(log, "imported media into pool")) << testing::read_text(log);
  // Nothing autosaved yet: what the next start finds, the signal wrote.
  ASSERT_TRUE(workers::autosave::choose_slots(autosaves,
                                              workers::autosave::HeldSlots::kAsAfterTheirEditorsEnd)
                  .empty());

  // Signals that come together are handled the later first: the one to be
  // passed over is seen ignored before any is sent.
  if (c.ignored != 0) {
    ASSERT_TRUE(ignores(editor, c.ignored));
  }
  for (const int signal : c.sent) ASSERT_EQ(::kill(editor, signal), 0);
  const std::optional<int> status = wait_for_end(editor, kStopWait);
  ASSERT_TRUE(status) << "still running " << kStopWait.count() << " s after the signal\n"
                      << testing::read_text(log);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.ends_by) << "wait status " << *status;
  // A stop from outside is no failure: the log tells of none.
  EXPECT_FALSE(log_says(log, " ERROR ")) << testing::read_text(log);

  // The claims on the slots went with the editor, as when it is closed.
  std::error_code no_folder;
  for (const auto& entry : fs::directory_iterator(autosaves, no_folder))
    EXPECT_NE(entry.path().extension(), ".lock") << entry.path();
  // What the next start's scan offers back.
  const std::vector<workers::autosave::Candidate> offered =
      workers::autosave::choose_slots(autosaves);
  ASSERT_EQ(offered.size(), 1u) << testing::read_text(log);
  EXPECT_EQ(offered[0].source, std::nullopt);
  // Offered as work kept at a stop: the editor ended cleanly.
  EXPECT_EQ(offered[0].kept, workers::autosave::CopyKept::kAtStop);
  EXPECT_EQ(
      workers::autosave::recovery_text(offered[0].source, offered[0].kept),
      "Tarvane was stopped before unsaved work for \u201can unsaved project\u201d was saved, and "
      "kept that work. Restore it?");
  const auto kept = models::persist::read_project(offered[0].slot);
  ASSERT_TRUE(kept) << kept.error().message();
  ASSERT_EQ(kept->media_pool.size(), 1u);
  EXPECT_EQ(kept->media_pool.begin()->second.path, video);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignal,
    ::testing::Values(Case{"Terminate", Start::plain, {SIGTERM}, SIGTERM},
                      Case{"HangUp", Start::plain, {SIGHUP}, SIGHUP},
                      Case{"Interrupt", Start::plain, {SIGINT}, SIGINT},
                      // The terminal's closing is passed over.
                      Case{"HangUpUnderNohup", Start::nohup, {SIGHUP, SIGTERM}, SIGTERM, SIGHUP}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvane::shell::stop_signal_test
