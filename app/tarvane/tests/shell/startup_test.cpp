// Runs the real executable under the offscreen platform with the flag that
// ends the event loop right after start-up, and reads its log.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "temp_home.hpp"

namespace tarvane::shell {
namespace {

struct EditorRun {
  int status = -1;
  std::string output;
};

// `display` runs the editor on a real X server (a virtual one) instead of the
// offscreen platform. There the OpenGL driver is loaded and unloaded again
// before exit, so the leak checker sees its allocations without a module to
// attribute them to; leaks are checked by the offscreen run.
enum class Display { offscreen, xvfb };

EditorRun run_editor(const std::filesystem::path& home, const std::string& level = "info",
                     Display display = Display::offscreen) {
  const std::string prefix = display == Display::xvfb ? "xvfb-run -a env QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "
                                                      : "env QT_QPA_PLATFORM=offscreen ";
  const std::string command = prefix + "HOME='" + home.string() +
                              "' TARVANE_QUIT_AFTER_START=1 NO_COLOR=1 "
                              "SPDLOG_LEVEL=" + level + " '" TARVANE_EXECUTABLE "' 2>&1";
  EditorRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

class StartUp : public ::testing::TestWithParam<Display> {};

TEST_P(StartUp, LogsItsLinesInOrderAndExitsCleanly) {
  if (GetParam() == Display::xvfb && std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  testing::TempHome home;
  const EditorRun run = run_editor(home.path(), "info", GetParam());
  EXPECT_EQ(run.status, 0) << run.output;
  std::size_t at = 0;
  for (const char* line :
       {"[tarvane_ui] [info] starting Tarvane", "[tarvane_ui] [info] main window created",
        "[tarvane_ui] [info] event loop running", "[tarvane_ui] [info] event loop ended"}) {
    const std::size_t found = run.output.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.output;
    at = found;
  }
  EXPECT_EQ(run.output.find("Error: "), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Displays, StartUp, ::testing::Values(Display::offscreen, Display::xvfb),
                         [](const auto& info) {
                           return info.param == Display::xvfb ? "Xvfb" : "Offscreen";
                         });

TEST(StartUpSession, SpawnsThePreviewWorkerWithAnEmptySession) {
  testing::TempHome home;
  const EditorRun run = run_editor(home.path(), "debug");
  EXPECT_EQ(run.status, 0) << run.output;
  const std::size_t spawned = run.output.find("[tarvane_ui] [debug] preview worker spawned (empty session)");
  ASSERT_NE(spawned, std::string::npos) << run.output;
  EXPECT_LT(run.output.find("main window created"), spawned);
  EXPECT_LT(spawned, run.output.find("event loop running"));
  // The engine's cache went under the private home folder.
  EXPECT_TRUE(std::filesystem::is_directory(home.path() / ".tarvane" / "cache")) << run.output;
}

}  // namespace
}  // namespace tarvane::shell
