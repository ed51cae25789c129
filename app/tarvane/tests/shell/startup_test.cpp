// Runs the real executable under the offscreen platform with the flag that
// ends the event loop right after start-up, and reads its log (standard
// output) and its error output apart.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#include "temp_home.hpp"

namespace tarvane::shell {
namespace {

struct EditorRun {
  int status = -1;
  std::string out;
  std::string err;
};

// `display` runs the editor on a real X server (a virtual one) instead of the
// offscreen platform. There the OpenGL driver is loaded and unloaded again
// before exit, so the leak checker sees its allocations without a module to
// attribute them to; leaks are checked by the offscreen run.
enum class Display { offscreen, xvfb };

// `env` holds NAME=value words that override the defaults (info level, no colour).
// `on_terminal`: the log (standard output) on a terminal of its own, the
// script tool's, as in a terminal window; else on a pipe.
EditorRun run_editor(const std::filesystem::path& home, const std::string& env = {},
                     Display display = Display::offscreen,
                     const std::filesystem::path& executable = TARVANE_EXECUTABLE,
                     bool on_terminal = false) {
  const std::string prefix = display == Display::xvfb ? "xvfb-run -a env QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "
                                                      : "env QT_QPA_PLATFORM=offscreen ";
  const std::filesystem::path err_file = home / "editor-stderr.txt";
  std::string command = prefix + "HOME='" + home.string() +
                        "' TARVANE_QUIT_AFTER_START=1 NO_COLOR=1 SPDLOG_LEVEL=info " + env + " '" +
                        executable.string() + "' 2>'" + err_file.string() + "'";
  if (on_terminal) command = "script -qec \"" + command + "\" /dev/null";
  EditorRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
    run.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = testing::read_text(err_file);
  return run;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class StartUp : public ::testing::TestWithParam<Display> {};

TEST_P(StartUp, LogsItsLinesInOrderAndExitsCleanly) {
  testing::TempHome home;
  const EditorRun run = run_editor(home.path(), {}, GetParam());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::size_t at = 0;
  for (const char* line :
       {" INFO tarvane_ui: starting Tarvane", " INFO tarvane_ui: main window created",
        " INFO tarvane_ui: window drawn", " INFO tarvane_ui: event loop running",
        " INFO tarvane_ui: event loop ended"}) {
    const std::size_t found = run.out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.out;
    at = found;
  }
  // Every line: UTC time with microseconds, level, target and colon, message.
  const std::regex form(
      R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z (TRACE|DEBUG| INFO| WARN|ERROR) [a-z_]+(::[a-z_]+)*: .*)");
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(std::regex_match(line, form)) << line;
  }
  EXPECT_EQ(run.err.find("Error: "), std::string::npos) << run.err;
  // With or without a sound card: one line about the audio output, and none
  // of the sound system's own.
  EXPECT_EQ(
      occurrences(run.out, "audio output ready") + occurrences(run.out, "audio output unavailable"),
      1u)
      << run.out;
  EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("RtApi"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Displays, StartUp, ::testing::Values(Display::offscreen, Display::xvfb),
                         [](const auto& info) {
                           return info.param == Display::xvfb ? "Xvfb" : "Offscreen";
                         });

// The media, GPU and network libraries come with the runtime module, once
// the window has drawn; a call from the executable's own code into the
// engine would bring them all in before main (about a hundred libraries and
// half again the time to the first frame).
TEST(StartUp, TheExecutableLoadsNoMediaGpuOrNetworkLibraryBeforeItsWindow) {
  FILE* pipe = ::popen(("ldd '" + std::string(TARVANE_EXECUTABLE) + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string libraries;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) libraries.append(buffer, n);
  ASSERT_EQ(::pclose(pipe), 0) << libraries;
  ASSERT_NE(libraries.find("libQt6Quick.so"), std::string::npos) << libraries;
  for (const char* runtime_only : {"libavcodec.so", "libavformat.so", "libswscale.so", "libvulkan.so",
                                   "libcurl.so", "librubberband.so"})
    EXPECT_EQ(libraries.find(runtime_only), std::string::npos) << runtime_only << "\n" << libraries;
}

TEST(StartUpSession, SpawnsThePreviewWorkerWithAnEmptySession) {
  testing::TempHome home;
  const EditorRun run = run_editor(home.path(), "SPDLOG_LEVEL=debug");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const std::size_t spawned =
      run.out.find("DEBUG tarvane_ui: preview worker spawned (empty session)");
  ASSERT_NE(spawned, std::string::npos) << run.out;
  EXPECT_LT(run.out.find("main window created"), spawned);
  // The window is drawn while the worker builds its engine, not after.
  EXPECT_LT(run.out.find("window drawn"), spawned) << run.out;
  EXPECT_LT(spawned, run.out.find("event loop running"));
  // The engine's cache went under the private home folder.
  EXPECT_TRUE(std::filesystem::is_directory(home.path() / ".tarvane" / "cache")) << run.out;
}

// The runtime and audio modules carry their own copies of the logging
// library; their loggers must still be the program's, with the levels it read
// from SPDLOG_LEVEL. Here the audio module's ALSA meets a configuration that
// is not there, which ALSA reports at once.
TEST(StartUpSession, TheModulesLogAtTheLevelsTheProgramSets) {
  testing::TempHome home;
  const std::string missing_alsa_config = (home.path() / "no-such-asound.conf").string();
  const EditorRun run = run_editor(home.path(),
                                   "SPDLOG_LEVEL=warn,tarvane_ui::preview_worker=debug,tarvane_ui::audio=debug "
                                   "PULSE_SERVER=unix:/nonexistent ALSA_CONFIG_PATH='" +
                                       missing_alsa_config + "'");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("DEBUG tarvane_ui::preview_worker: preview worker ready (empty project)"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("DEBUG tarvane_ui::audio: ALSA lib "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(missing_alsa_config), std::string::npos) << run.out;
  // The program's own lines below the level it was given stay out.
  EXPECT_EQ(run.out.find("INFO tarvane_ui: starting Tarvane"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("INFO tarvane_compositor::gpu"), std::string::npos) << run.out;
}

TEST(StartUpSession, RemovesTheAutosaveTemporariesOfWritersThatEnded) {
  testing::TempHome home;
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const auto folder = home.path() / ".tarvane" / "autosave";
  const auto stale = folder / (".0123456789abcdef.tarvane.tarvane-" + std::to_string(ended) + "-4.tmp");
  const auto running = folder / ".0123456789abcdef.tarvane.tarvane-1-4.tmp";
  testing::write_text(stale, "a partial autosave");
  testing::write_text(running, "a partial autosave");
  const EditorRun run = run_editor(home.path());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(running));
}

TEST(StartUpLogging, LevelAndColourComeFromTheEnvironment) {
  struct Case {
    const char* env;
    bool on_terminal;
    bool coloured;
  };
  // A level that does not parse is the default one; an empty NO_COLOR is no
  // request; a log sent to a pipe or a file (a journal, `> editor.log`) is
  // plain text, the colours being a terminal's.
  for (const Case& c : {Case{"SPDLOG_LEVEL=not-a-level", true, false},
                        Case{"NO_COLOR=", true, true}, Case{"NO_COLOR=", false, false}}) {
    testing::TempHome home;
    const EditorRun run =
        run_editor(home.path(), c.env, Display::offscreen, TARVANE_EXECUTABLE, c.on_terminal);
    EXPECT_EQ(run.status, 0) << c.env << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("starting Tarvane"), std::string::npos) << c.env << "\n" << run.out;
    EXPECT_EQ(run.out.find("preview worker spawned"), std::string::npos) << c.env;
    EXPECT_EQ(run.out.find("\x1b[") != std::string::npos, c.coloured) << c.env << "\n" << run.out;
  }
}

TEST(StartUpFailure, AnEngineThatCannotStartEndsStartUpWithStatusOne) {
  testing::TempHome home;
  // No Vulkan driver to be found: the preview worker cannot build its engine.
  const EditorRun run = run_editor(
      home.path(), "VK_DRIVER_FILES=/nonexistent/icd.json VK_ICD_FILENAMES=/nonexistent/icd.json");
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("Error: receiving on an empty and disconnected channel\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(
      run.out.find(
          "ERROR tarvane_ui::preview_worker: preview worker exited: no GPU adapter available"),
      std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("event loop running"), std::string::npos) << run.out;
}

TEST(StartUpFailure, AMissingRuntimeEndsStartUpWithStatusOneAndSaysWhy) {
  testing::TempHome home;
  // The editor alone in a folder, without the runtime module beside it.
  const std::filesystem::path alone = home.path() / "alone" / "tarvane";
  std::filesystem::create_directories(alone.parent_path());
  std::filesystem::copy_file(TARVANE_EXECUTABLE, alone);
  const EditorRun run = run_editor(home.path(), {}, Display::offscreen, alone);
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.err.find("Error: the editor's runtime could not be loaded: " + alone.parent_path().string() +
                         "/libtarvane_runtime.so: cannot open shared object file"),
            std::string::npos)
      << run.err;
  // The window had been drawn; the runtime loads after it.
  EXPECT_NE(run.out.find("window drawn"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("event loop running"), std::string::npos) << run.out;
}

TEST(StartUpFailure, AMissingAudioModuleOnlyCostsTheSound) {
  testing::TempHome home;
  // The editor and its runtime, without the audio module.
  const std::filesystem::path folder = home.path() / "no-sound";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(TARVANE_EXECUTABLE, folder / "tarvane");
  std::filesystem::copy_file(std::filesystem::path(TARVANE_EXECUTABLE).parent_path() / "libtarvane_runtime.so",
                             folder / "libtarvane_runtime.so");
  const EditorRun run = run_editor(home.path(), {}, Display::offscreen, folder / "tarvane");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(" WARN tarvane_ui::audio: audio output unavailable, playback clock falls back to wall "
                         "time: the editor's audio module could not be loaded: " +
                         folder.string() + "/libtarvane_audio.so: cannot open shared object file"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("event loop running"), std::string::npos) << run.out;
}

TEST(StartUpFailure, ACacheFolderThatCannotBeMadeOnlyCostsTheCache) {
  testing::TempHome home;
  testing::write_text(home.path() / ".tarvane" / "cache", "a file where the folder should be");
  const EditorRun run = run_editor(home.path());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(
      run.out.find(
          " WARN tarvane_engine::engine: disk frame cache unavailable, frames are not cached: "),
      std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("event loop running"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tarvane::shell
