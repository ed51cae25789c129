// The display going away under a window with unsaved work: the X server the
// editor is shown on is killed, as the end of the remote session it was
// shown in takes it away, and the toolkit ends the editor. The editor keeps
// the work in its autosave first, as a stop from outside does, so the next
// start, on a new display with the same home, offers it back. A second
// editor on the same home, on a display that stays, goes on with its own
// work, which is neither offered as the lost one's nor lost.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/persist.hpp"
#include "workers/autosave.hpp"
#include "x_server.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// A start, an edit or an end on a machine under twice its cores' load,
// under the sanitizers.
constexpr std::chrono::seconds kGenerous{90};
// X keysyms.
constexpr std::uint32_t kHomeKey = 0xff50;
constexpr std::uint32_t kRightKey = 0xff53;
constexpr std::uint32_t kEscapeKey = 0xff1b;

bool is_child() {
  const char* flag = std::getenv("TARVANE_E2E_CHILD");
  return flag != nullptr && std::string_view(flag) == "1";
}

fs::path film(const fs::path& home) { return home / "film.tarvane"; }

std::string text_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool says(const fs::path& file, const std::string& line) {
  return text_of(file).find(line) != std::string::npos;
}

// The environment of a program shown on `server`'s display with `home`.
QProcessEnvironment shown_on(const XServer& server, const fs::path& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("TARVANE_QUIT_AFTER_START"));
  env.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
  env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server.display()));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // As for the other tests on X: the X libraries' own allocations outlive
  // the process, and the keymap reader's strndup of a counted string trips
  // the strict string checks.
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  return env;
}

// The editor as a person starts it, on `server`'s display, opening `file`:
// its log in "<name>.log" in the home, what it says on standard error in
// "<name>.said".
void start_editor(QProcess& editor, const XServer& server, const fs::path& home, const char* name,
                  const fs::path& file) {
  QProcessEnvironment env = shown_on(server, home);
  env.insert(QStringLiteral("SPDLOG_LEVEL"), QStringLiteral("info"));
  env.insert(QStringLiteral("NO_COLOR"), QStringLiteral("1"));
  editor.setProcessEnvironment(env);
  editor.setStandardOutputFile(
      QString::fromStdString((home / (std::string(name) + ".log")).string()));
  editor.setStandardErrorFile(
      QString::fromStdString((home / (std::string(name) + ".said")).string()));
  editor.start(QStringLiteral(TARVANE_EXECUTABLE), {QString::fromStdString(file.string())});
}

// Waits until the editor's log says `line`; false when it never does (or
// the editor has ended).
bool wait_to_log(QProcess& editor, const fs::path& log, const std::string& line,
                 std::chrono::milliseconds limit = kGenerous) {
  return wait_until([&] { return says(log, line) || editor.state() == QProcess::NotRunning; },
                    limit) &&
         says(log, line);
}

// Splits the clip ten frames in with the keyboard, as a person does once the
// window shows the project: Escape (a selected clip would take the arrows as
// nudges of its picture), Home, Right ten times, Ctrl+B. Keys the window
// gets before it shows the project do nothing, and a split where the clip is
// split already is none: the keys are typed again until the split is made.
bool split_through_the_keyboard(XServer& server, QProcess& editor, const fs::path& log) {
  // Without a window manager the keys go to the window under the pointer.
  server.point_at(600, 400);
  const auto until = std::chrono::steady_clock::now() + kGenerous;
  while (std::chrono::steady_clock::now() < until && editor.state() == QProcess::Running) {
    server.tap(kEscapeKey);
    server.tap(kHomeKey);
    for (int frame = 0; frame < 10; ++frame) server.tap(kRightKey);
    server.tap('b', /*control=*/true);
    if (wait_to_log(editor, log, "split clips under the playhead count=1", std::chrono::seconds(2)))
      return true;
  }
  return false;
}

// How many clips the project shown has.
const QString kClipCount = QStringLiteral(
    "(function() { const t = EditorState.project.timeline.tracks; let n = 0;"
    " for (let i = 0; i < t.count; ++i) n += t.get(i).clips.count; return n })()");

// The next start, on a new display: says what it was offered in "offered"
// and what the window shows once the offer is answered with Restore in
// "restored".
TEST(DisplayLossChild, RestoresTheWorkOffered) {
  if (!is_child()) GTEST_SKIP() << "runs in a child process of DisplayLoss";
  const fs::path home(std::getenv("HOME"));
  Editor editor(Unanswered::kLeftOpen);
  editor.question_answers.push_back(QStringLiteral("Restore"));
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(wait_until([&] { return !editor.asked.empty(); }, kGenerous));
  std::ofstream(home / "offered") << editor.question_texts.front().toStdString();
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.project_dirty"),
                              kGenerous));
  // Another offer would be asked next: none comes.
  editor.settle();
  std::ofstream(home / "restored")
      << editor.asked.size() << " asked, " << editor.eval(kClipCount).toInt() << " clips in "
      << editor.eval(QStringLiteral("EditorState.project_path")).toString().toStdString();
}

TEST(DisplayLoss, TheNextStartOffersTheWorkOfTheWindowWhoseDisplayWentAway) {
  if (is_child()) GTEST_SKIP();
  TempHome home("display-loss");
  const fs::path video = workers::testing::media().video;
  save_project_of_clip(video, film(home.path()));
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const fs::path log = home.path() / "first.log";

  // The first editor splits the project's clip; nothing is saved, nor
  // autosaved yet (the first autosave comes 30 s after the start).
  const std::unique_ptr<XServer> lost = XServer::start();
  ASSERT_NE(lost, nullptr) << "no X server";
  QProcess first;
  start_editor(first, *lost, home.path(), "first", film(home.path()));
  ASSERT_TRUE(wait_to_log(first, log, "opened project"))
      << text_of(log) << text_of(home.path() / "first.said");
  ASSERT_TRUE(split_through_the_keyboard(*lost, first, log)) << text_of(log);
  const fs::path autosaves = home.path() / ".tarvane" / "autosave";
  ASSERT_TRUE(workers::autosave::choose_slots(autosaves,
                                              workers::autosave::HeldSlots::kAsAfterTheirEditorsEnd)
                  .empty());

  // The second editor, on the same home and a display of its own, has
  // unsaved work of its own: a new project of the video.
  const std::unique_ptr<XServer> staying = XServer::start();
  ASSERT_NE(staying, nullptr) << "no X server";
  QProcess second;
  start_editor(second, *staying, home.path(), "second", video);
  ASSERT_TRUE(wait_to_log(second, home.path() / "second.log", "imported media into pool"))
      << text_of(home.path() / "second.log");

  lost->kill();
  ASSERT_TRUE(wait_until([&] { return first.state() == QProcess::NotRunning; }, kGenerous))
      << "still running after its display went away\n"
      << text_of(log);
  // It ends as the toolkit ends it, having said why, and logs no error.
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 1);
  EXPECT_TRUE(says(home.path() / "first.said", "The X11 connection broke"))
      << text_of(home.path() / "first.said");
  EXPECT_FALSE(says(log, " ERROR ")) << text_of(log);
  EXPECT_EQ(second.state(), QProcess::Running)
      << "the second editor ended with the first one's display";
  {
    // The project's autosave slot is there, held by nobody (the scan's
    // claims go at the end of the block).
    const std::vector<workers::autosave::Candidate> kept = workers::autosave::choose_slots(
        autosaves, workers::autosave::HeldSlots::kPassedOver, film(home.path()));
    ASSERT_EQ(kept.size(), 1u) << "nothing of the first editor's work was kept\n" << text_of(log);
  }

  // The next start, on a new display, while the second editor still runs:
  // the split is offered, and nothing of the second editor's.
  const std::unique_ptr<XServer> next = XServer::start();
  ASSERT_NE(next, nullptr) << "no X server";
  QProcess restart;
  restart.setProcessEnvironment([&] {
    QProcessEnvironment env = shown_on(*next, home.path());
    env.insert(QStringLiteral("TARVANE_E2E_CHILD"), QStringLiteral("1"));
    return env;
  }());
  restart.setProcessChannelMode(QProcess::ForwardedChannels);
  restart.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DisplayLossChild.*")});
  ASSERT_TRUE(
      wait_until([&] { return restart.state() == QProcess::NotRunning; }, std::chrono::minutes(3)));
  EXPECT_EQ(restart.exitCode(), 0) << "the next start failed";
  EXPECT_EQ(
      text_of(home.path() / "offered"),
      workers::autosave::recovery_text(film(home.path()), workers::autosave::CopyKept::kAtStop));
  EXPECT_EQ(text_of(home.path() / "restored"), "1 asked, 2 clips in " + film(home.path()).string());

  // The second editor's work is its own, kept in a slot of its own when it
  // is stopped.
  ASSERT_EQ(::kill(static_cast<pid_t>(second.processId()), SIGTERM), 0);
  ASSERT_TRUE(wait_until([&] { return second.state() == QProcess::NotRunning; }, kGenerous));
  std::vector<workers::autosave::Candidate> left = workers::autosave::choose_slots(autosaves);
  std::erase_if(left, [](const auto& slot) { return slot.source.has_value(); });
  ASSERT_EQ(left.size(), 1u);
  const auto kept = models::persist::read_project(left[0].slot);
  ASSERT_TRUE(kept) << kept.error().message();
  ASSERT_EQ(kept->media_pool.size(), 1u);
  EXPECT_EQ(kept->media_pool.begin()->second.path, video);
}

}  // namespace
}  // namespace tarvane::e2e
