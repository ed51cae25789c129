// The runs without a window on a terminal, as a user at one sees them: the
// progress bar redrawn in place, then the result on a line of its own, the
// last line said, whether the export was saved, failed or was stopped, and
// after a join.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "cli_fixtures.hpp"

namespace tarvane::cli::testing {
namespace {

namespace fs = std::filesystem;

struct TerminalRun {
  int status = -1;
  std::string said;  // all the terminal was sent
};

// Runs the editor with its standard error on a terminal of its own (set raw,
// so that the bytes read are the bytes written), HOME set to `home` and no
// display; `interrupt` presses Ctrl+C once the progress bar shows.
TerminalRun run_on_terminal(const fs::path& home, const std::vector<std::string>& arguments,
                            bool interrupt = false) {
  TerminalRun run;
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) return run;
  const std::string name = ::ptsname(terminal);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    const int screen = ::open(name.c_str(), O_RDWR);
    termios mode{};
    ::tcgetattr(screen, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(screen, TCSANOW, &mode);
    const int nowhere = ::open("/dev/null", O_RDWR);
    ::dup2(nowhere, STDIN_FILENO);
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(screen, STDERR_FILENO);
    ::close(terminal);
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    std::vector<std::string> words = arguments;
    std::string program = TARVANE_EXECUTABLE;
    std::vector<char*> argv{program.data()};
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  bool interrupted = false;
  char buffer[512];
  // Read until the terminal's other end is closed: the editor has ended.
  while (true) {
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.said.append(buffer, static_cast<std::size_t>(n));
    if (interrupt && !interrupted && run.said.find("Exporting [") != std::string::npos) {
      ::kill(pid, SIGINT);
      interrupted = true;
    }
  }
  ::close(terminal);
  int raw = 0;
  if (::waitpid(pid, &raw, 0) == pid)
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return run;
}

TEST(CommandLineOnATerminal, TheResultFollowsTheProgressBarOnALineOfItsOwn) {
  TempFolder home("terminal");
  const fs::path clip = home.path() / "clip.mp4";
  make_clip(clip, 2);
  const fs::path project = home.path() / "film.tarvane";
  write_project(project, clip);
  // A long one, for Ctrl+C to find it under way.
  const fs::path long_clip = home.path() / "long.mp4";
  make_clip(long_clip, 20);
  const fs::path long_project = home.path() / "long.tarvane";
  write_project(long_project, long_clip);
  // One whose movie became a text after the save.
  const fs::path notes = home.path() / "notes.mp4";
  fs::copy_file(clip, notes);
  const fs::path on_notes = home.path() / "notes.tarvane";
  write_project(on_notes, notes);
  std::ofstream(notes, std::ios::trunc) << "these are notes, not a movie\n";

  // Its two pieces, for a join.
  const fs::path first = home.path() / "first.mp4";
  const fs::path second = home.path() / "second.mp4";
  ASSERT_EQ(
      run_editor(home.path(), {"--export", project.string(), "-o", first.string(), "--to", "1"})
          .status,
      0);
  ASSERT_EQ(
      run_editor(home.path(), {"--export", project.string(), "-o", second.string(), "--from", "1"})
          .status,
      0);

  const fs::path movie = home.path() / "film.mp4";
  const fs::path joined = home.path() / "joined.mp4";
  struct Case {
    std::vector<std::string> arguments;
    bool interrupt;
    int status;
    std::string bar;   // how the bar starts
    std::string last;  // how all that is said ends: the bar's count, the result, no empty line
  };
  const std::vector<Case> cases = {
      {{"--export", project.string(), "-o", movie.string()},
       false,
       0,
       "\rExporting [",
       "48/48 frames\nSaved 320×180, 48 frames to " + movie.string() + "\n"},
      {{"--export", on_notes.string(), "-o", movie.string()},
       false,
       1,
       "\rExporting [",
       " frames\nExport failed: cannot read " + notes.string() +
           ": it is not a media file, or it is damaged\n"},
      {{"--export", long_project.string(), "-o", movie.string()},
       true,
       130,
       "\rExporting [",
       " frames\nExport cancelled\n"},
      {{"--join", joined.string(), first.string(), second.string()},
       false,
       0,
       "\rJoining [",
       "2/2 pieces\nJoined 2 pieces, 48 frames to " + joined.string() + "\n"},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const auto& a : c.arguments) words += " " + a;
    const TerminalRun run = run_on_terminal(home.path(), c.arguments, c.interrupt);
    EXPECT_EQ(run.status, c.status) << words << "\n" << run.said;
    EXPECT_TRUE(run.said.starts_with(c.bar)) << words << "\n" << run.said;
    EXPECT_TRUE(run.said.ends_with(c.last)) << words << "\n" << run.said;
  }
}

}  // namespace
}  // namespace tarvane::cli::testing
