// One project open in two editors on one home, each its own process: the
// second is told the project is open in the other window before it opens
// it, from its window or from the file manager, and the first's Save after
// the second saved asks before it writes over that save. Answered with Save
// As, both editors' work is kept.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/app.hpp"
#include "shell/command_sender.hpp"
#include "tarvane/models/persist.hpp"
#include "workers/project_file_lock.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kGenerous{90};

bool is_child() {
  const char* flag = std::getenv("TARVANE_E2E_CHILD");
  return flag != nullptr && std::string_view(flag) == "1";
}

fs::path promo(const fs::path& home) { return home / "promo.tarvane"; }

// The ticks of a saved project's markers.
std::vector<std::int64_t> marker_ticks(const fs::path& project) {
  std::vector<std::int64_t> ticks;
  if (auto read = models::persist::read_project(project)) {
    for (const models::Marker& marker : read->timeline.markers) ticks.push_back(marker.tick.value);
  }
  return ticks;
}

// Starts the editor of the child test `suite` in a process of its own, on `home`.
void start_child(QProcess& child, const fs::path& home, const QString& suite) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
  env.insert(QStringLiteral("TARVANE_E2E_CHILD"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + suite + QStringLiteral(".*")});
}

// The first editor: a new project with a clip, saved as the project the
// others open.
void save_promo(Editor& first, const fs::path& home) {
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(first.new_project_with_clip(workers::testing::media().video));
  first.file_answers.push_back(QString::fromStdString(promo(home).string()));
  first.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(
      first.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
}

// Opens the project the first editor has open from the recent list,
// answering the question about it with Open Anyway.
void open_anyway(Editor& editor, const fs::path& home) {
  ASSERT_TRUE(editor.started());
  editor.question_answers.push_back(QStringLiteral("Open Anyway"));
  (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')")
                        .arg(QString::fromStdString(promo(home).string())));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.has_project_path"),
                              kGenerous));
}

// The second editor: opens the project the first has open (answering the
// question about it with Open Anyway), puts a marker three frames in, saves
// and ends.
TEST(SecondEditorChild, OpensTheHeldProjectMarksAndSaves) {
  if (!is_child()) GTEST_SKIP() << "runs in the child process of TwoEditors";
  const fs::path home(std::getenv("HOME"));
  Editor editor;
  ASSERT_NO_FATAL_FAILURE(open_anyway(editor, home));
  ASSERT_EQ(editor.asked, std::vector<QString>{QStringLiteral("Project in use")});
  std::ofstream(home / "asked") << editor.question_texts.front().toStdString();
  for (int frame = 0; frame < 3; ++frame) editor.key(Qt::Key_Right);
  editor.key(Qt::Key_M);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1")));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!EditorState.project_dirty"), kGenerous));
  std::ofstream(home / "saved") << "saved";
}

// The second editor that keeps the project open: opens it anyway, says so,
// and ends only once the first editor is done with it.
TEST(HoldingEditorChild, OpensTheHeldProjectAndKeepsItOpen) {
  if (!is_child()) GTEST_SKIP() << "runs in the child process of TwoEditors";
  const fs::path home(std::getenv("HOME"));
  Editor editor;
  ASSERT_NO_FATAL_FAILURE(open_anyway(editor, home));
  std::ofstream(home / "opened") << "opened";
  ASSERT_TRUE(wait_until([&] { return fs::exists(home / "done"); }, std::chrono::minutes(3)));
}

TEST(TwoEditors, TheSecondIsWarnedAndTheFirstsSaveAsksBeforeWritingOverIt) {
  if (is_child()) GTEST_SKIP();
  TempHome home("two-editors");
  Editor first;
  ASSERT_NO_FATAL_FAILURE(save_promo(first, home.path()));
  EXPECT_TRUE(fs::exists(workers::project_lock_path(promo(home.path()))));
  // Unsaved work of the first editor's: a marker at the start.
  first.key(Qt::Key_Home);
  first.key(Qt::Key_M);
  ASSERT_TRUE(
      first.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1 && "
                                    "EditorState.project_dirty")));

  QProcess second;
  start_child(second, home.path(), QStringLiteral("SecondEditorChild"));
  ASSERT_TRUE(second.waitForStarted());
  ASSERT_TRUE(
      wait_until([&] { return second.state() == QProcess::NotRunning; }, std::chrono::minutes(3)));
  ASSERT_EQ(second.exitCode(), 0) << "the second editor failed";
  ASSERT_TRUE(fs::exists(home.path() / "saved"));
  {
    std::ifstream in(home.path() / "asked");
    const std::string asked{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(asked.starts_with("\u201cpromo\u201d is open in another Tarvane window.")) << asked;
  }
  const std::vector<std::int64_t> seconds_work = marker_ticks(promo(home.path()));
  ASSERT_EQ(seconds_work.size(), 1u);
  EXPECT_GT(seconds_work[0], 0);
  // The second editor has ended; the first still holds its lock.
  EXPECT_TRUE(fs::exists(workers::project_lock_path(promo(home.path()))));

  // The first editor's Save asks; Save As keeps the second's file as it is.
  const fs::path mine = home.path() / "promo-mine.tarvane";
  first.question_answers.push_back(QStringLiteral("Save As\u2026"));
  first.file_answers.push_back(QString::fromStdString(mine.string()));
  first.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(first.wait_for(QStringLiteral("!EditorState.project_dirty"), kGenerous));
  EXPECT_NE(
      std::find(first.asked.begin(), first.asked.end(), QStringLiteral("Project changed on disk")),
      first.asked.end());
  EXPECT_EQ(marker_ticks(promo(home.path())), seconds_work);
  EXPECT_EQ(marker_ticks(mine), std::vector<std::int64_t>{0});
  // The lock went with the file: the project left is free again.
  EXPECT_FALSE(fs::exists(workers::project_lock_path(promo(home.path()))));
  EXPECT_TRUE(fs::exists(workers::project_lock_path(mine)));
}

// The first editor leaves the project for a copy of its own (Save As) while
// the second still has it open: the lock stays, so a third opening of it is
// asked about; once the second ends, the project is free.
TEST(TwoEditors, TheLockStaysWhileTheEditorThatOpenedAnywayStillHasTheProject) {
  if (is_child()) GTEST_SKIP();
  TempHome home("lock-after-save-as");
  Editor first;
  ASSERT_NO_FATAL_FAILURE(save_promo(first, home.path()));

  QProcess second;
  start_child(second, home.path(), QStringLiteral("HoldingEditorChild"));
  ASSERT_TRUE(second.waitForStarted());
  const auto end_second = [&] {
    std::ofstream(home.path() / "done") << "done";
    return wait_until([&] { return second.state() == QProcess::NotRunning; },
                      std::chrono::minutes(3));
  };
  const bool opened = wait_until(
      [&] { return fs::exists(home.path() / "opened") || second.state() == QProcess::NotRunning; },
      std::chrono::minutes(3));
  if (!opened || !fs::exists(home.path() / "opened")) {
    (void)end_second();
    FAIL() << "the second editor did not open the project";
  }

  const fs::path mine = home.path() / "promo-A.tarvane";
  first.file_answers.push_back(QString::fromStdString(mine.string()));
  first.key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(first.wait_for(QStringLiteral("EditorState.project_path === '%1'")
                                 .arg(QString::fromStdString(mine.string()))));
  EXPECT_TRUE(workers::project_held_elsewhere(promo(home.path())))
      << "the lock went with the first editor although the second has the project open";
  // Opened again, from the first editor's window: asked about, and Cancel
  // keeps the copy open.
  first.asked.clear();
  first.question_answers.push_back(QStringLiteral("Cancel"));
  (void)first.eval(QStringLiteral("EditorState.open_recent_project('%1')")
                       .arg(QString::fromStdString(promo(home.path()).string())));
  EXPECT_TRUE(wait_until([&] { return !first.asked.empty(); })) << "opened without a word";
  EXPECT_EQ(first.asked, std::vector<QString>{QStringLiteral("Project in use")});

  ASSERT_TRUE(end_second());
  EXPECT_EQ(second.exitCode(), 0) << "the second editor failed";
  EXPECT_FALSE(fs::exists(workers::project_lock_path(promo(home.path()))))
      << "the project is still locked once no editor has it open";
  EXPECT_TRUE(fs::exists(workers::project_lock_path(mine)));
}

// The project double-clicked in the file manager (the window's start file)
// while another editor has it open: asked about as one opened from the
// window is. Cancel leaves the start screen; Open Anyway opens it.
TEST(TwoEditors, AProjectTheFileManagerOpensWhileAnotherEditorHasItIsAskedAboutFirst) {
  if (is_child()) GTEST_SKIP();
  TempHome home("held-start-file");
  const fs::path project = promo(home.path());
  save_project_of_clip(workers::testing::media().video, project);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // Held by another live editor of this machine.
  char host[HOST_NAME_MAX + 1] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  std::ofstream(workers::project_lock_path(project)) << ::getppid() << ' ' << host << '\n';
  ASSERT_TRUE(workers::project_held_elsewhere(project));

  for (const QString& answer : {QStringLiteral("Cancel"), QStringLiteral("Open Anyway")}) {
    SCOPED_TRACE(answer.toStdString());
    Editor editor;
    ASSERT_TRUE(editor.started());
    editor.question_answers.push_back(answer);
    EXPECT_TRUE(
        shell::open_start_files(shell::StartFiles{project, {}}, editor.session().sender()).empty());
    ASSERT_TRUE(wait_until([&] { return !editor.asked.empty(); })) << "opened without a word";
    EXPECT_EQ(editor.asked, std::vector<QString>{QStringLiteral("Project in use")});
    if (answer == QStringLiteral("Open Anyway")) {
      EXPECT_TRUE(
          editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.has_project_path")));
    } else {
      ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
      editor.settle();
      EXPECT_TRUE(editor.eval(QStringLiteral("AppState.show_home && !EditorState.has_project_path"))
                      .toBool());
    }
  }
}

}  // namespace
}  // namespace tarvane::e2e
