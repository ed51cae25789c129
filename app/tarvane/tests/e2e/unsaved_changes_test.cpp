// Leaving a project with unsaved changes, through the real window: every way
// out asks whether to save them, and each answer does what it says. A normal
// close leaves no autosave slot, so the next start speaks of no crash.

#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>

#include "editor_driver.hpp"
#include "shell/command_sender.hpp"
#include "workers/autosave.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

const QString kQuestion = QStringLiteral("Unsaved changes");

// A project with one marker more and unsaved changes; the autosave has
// written its slot, as the timer would. The marker goes on a frame of its
// own, as M puts one at the playhead (a second press at one frame adds none).
::testing::AssertionResult change_project(Editor& editor) {
  const int before =
      editor.eval(QStringLiteral("EditorState.project.timeline.markers.length")).toInt();
  (void)editor.eval(QStringLiteral("TimelineState.add_marker('', %1, '')").arg(before));
  if (!editor.wait_for(
          QStringLiteral(
              "EditorState.project_dirty && EditorState.project.timeline.markers.length > %1")
              .arg(before))) {
    return ::testing::AssertionFailure() << "the marker was not added";
  }
  editor.session().sender()->send(workers::cmd::Autosave{});
  if (!shell::wait_until_handled(*editor.session().sender(), kPatience)) {
    return ::testing::AssertionFailure() << "the worker did not autosave";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult start_changed_project(Editor& editor) {
  editor.key(Qt::Key_N, Qt::ControlModifier);
  if (!editor.wait_for(QStringLiteral("!AppState.show_home && !EditorState.project_dirty"))) {
    return ::testing::AssertionFailure() << "no new project";
  }
  return change_project(editor);
}

// Whether the next start would offer a recovery (were this editor to end
// now), once the worker is idle.
bool recovery_would_be_offered(Editor& editor) {
  EXPECT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
  return workers::autosave::choose_slot(workers::autosave::dir(),
                                        workers::autosave::HeldSlots::kAsAfterTheirEditorsEnd)
      .has_value();
}

// Each way of leaving asks, names the project and what comes next, and
// Cancel keeps it open.
TEST(UnsavedChanges, EveryWayOfLeavingAsksAndCancelKeepsTheProject) {
  TempHome home("unsaved-ways");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(start_changed_project(editor));
  const struct {
    const char* way;
    std::function<void()> leave;
    const char* before;
  } ways[] = {
      {"Ctrl+N", [&] { editor.key(Qt::Key_N, Qt::ControlModifier); }, "starting a new project"},
      {"Ctrl+O", [&] { editor.key(Qt::Key_O, Qt::ControlModifier); }, "opening another project"},
      {"Open Recent", [&] { (void)editor.eval(QStringLiteral("EditorState.open_recent_project('/nowhere/p.tarvane')")); },
       "opening another project"},
      {"the window's close button", [&] { editor.click(editor.await_item(QStringLiteral("TopBarCloseButton"))); },
       "closing"},
      {"the window system's close", [&] { editor.window()->close(); }, "closing"},
  };
  for (const auto& w : ways) {
    editor.asked.clear();
    editor.question_texts.clear();
    editor.question_answers.push_back(QStringLiteral("Cancel"));
    w.leave();
    ASSERT_TRUE(wait_until([&] { return !editor.asked.empty(); })) << w.way << " did not ask";
    EXPECT_EQ(editor.asked, std::vector<QString>{kQuestion}) << w.way;
    EXPECT_EQ(editor.question_texts.front(),
              QStringLiteral("Save changes to \u201cuntitled\u201d before %1?").arg(QLatin1String(w.before)))
        << w.way;
    ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor.eval(QStringLiteral("!AppState.show_home && EditorState.project_dirty && "
                                           "EditorState.project.timeline.markers.length === 1"))
                    .toBool())
        << w.way;
    EXPECT_TRUE(editor.window()->isVisible()) << w.way;
  }
  EXPECT_TRUE(recovery_would_be_offered(editor));  // the slot is still kept up to date
}

// New Project on a changed project: Save (as Save As for a project never
// saved, then as a plain save), Don't Save.
TEST(UnsavedChanges, NewProjectOnAChangedProjectDoesWhatTheAnswerSays) {
  TempHome home("unsaved-answers");
  const fs::path file = home.path() / "kept.tarvane";
  Editor editor;
  ASSERT_TRUE(editor.started());

  // Save on a project never saved: Save As, then the new project.
  ASSERT_TRUE(start_changed_project(editor));
  editor.question_answers.push_back(QStringLiteral("Save"));
  editor.file_answers.push_back(QString::fromStdString((home.path() / "kept").string()));
  editor.key(Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 0 && "
                                             "!EditorState.project_dirty && !EditorState.has_project_path")));
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(editor.asked, (std::vector<QString>{kQuestion, QStringLiteral("untitled.tarvane")}));
  EXPECT_FALSE(recovery_would_be_offered(editor));

  // Save As cancelled: the project stays open with its changes.
  ASSERT_TRUE(change_project(editor));
  editor.question_answers.push_back(QStringLiteral("Save"));
  editor.key(Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(wait_until([&] { return editor.asked.size() == 4; }));
  ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
  QCoreApplication::processEvents();
  EXPECT_TRUE(editor.eval(QStringLiteral("EditorState.project_dirty && EditorState.project.timeline.markers.length === 1"))
                  .toBool());

  // Save on a saved project writes its file, then goes on.
  editor.question_answers.push_back(QStringLiteral("Don't Save"));
  (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')").arg(QString::fromStdString(file.string())));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty && "
                                             "EditorState.project.timeline.markers.length === 1")));
  ASSERT_TRUE(change_project(editor));  // a second marker
  editor.question_answers.push_back(QStringLiteral("Save"));
  editor.key(Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!EditorState.has_project_path && EditorState.project.timeline.markers.length === 0")));
  (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')").arg(QString::fromStdString(file.string())));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 2")));

  // Don't Save: the changes and their autosave slot go.
  ASSERT_TRUE(change_project(editor));
  ASSERT_TRUE(recovery_would_be_offered(editor));
  editor.question_answers.push_back(QStringLiteral("Don't Save"));
  editor.key(Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!EditorState.has_project_path && EditorState.project.timeline.markers.length === 0")));
  EXPECT_FALSE(recovery_would_be_offered(editor));  // at once: a crash now offers nothing dropped
  editor.session().sender()->send(workers::cmd::Autosave{});  // the next tick
  EXPECT_FALSE(recovery_would_be_offered(editor));
  (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')").arg(QString::fromStdString(file.string())));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && EditorState.project.timeline.markers.length === 2")));
}

// Closing to the start screen after the question leaves no slot behind,
// whichever way the changes went; only a crash does (the Recovery test).
TEST(UnsavedChanges, ANormalCloseLeavesNothingToRecover) {
  TempHome home("unsaved-close");
  Editor editor;
  ASSERT_TRUE(editor.started());
  for (const char* answer : {"Don't Save", "Save"}) {
    ASSERT_TRUE(start_changed_project(editor));
    ASSERT_TRUE(recovery_would_be_offered(editor)) << answer;
    editor.question_answers.push_back(QString::fromUtf8(answer));
    editor.file_answers.push_back(QString::fromStdString((home.path() / "closed.tarvane").string()));
    editor.window()->close();
    ASSERT_TRUE(editor.wait_for(QStringLiteral("AppState.show_home"))) << answer;
    EXPECT_FALSE(recovery_would_be_offered(editor)) << answer;
    EXPECT_TRUE(editor.wait_for(QStringLiteral("!EditorState.project_dirty"))) << answer;
    editor.file_answers.clear();
  }
  EXPECT_TRUE(fs::exists(home.path() / "closed.tarvane"));
}

// Undo back to what was saved: the title's change dot goes, and closing
// asks nothing; Redo brings the dot back.
TEST(UnsavedChanges, UndoBackToTheSavedProjectClearsTheChangeDot) {
  TempHome home("unsaved-undo");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  editor.file_answers.push_back(QString::fromStdString((home.path() / "trip.tarvane").string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  editor.asked.clear();
  const auto title = [&] { return editor.await_item(QStringLiteral("project_title"))->property("text").toString(); };
  EXPECT_EQ(title(), QStringLiteral("trip"));
  editor.key(Qt::Key_M);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project_dirty")));
  EXPECT_EQ(title(), QStringLiteral("\u25CF trip"));
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!EditorState.project_dirty && EditorState.can_redo")));
  EXPECT_EQ(title(), QStringLiteral("trip"));
  EXPECT_FALSE(recovery_would_be_offered(editor));
  editor.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project_dirty")));
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!EditorState.project_dirty")));
  editor.window()->close();
  ASSERT_TRUE(editor.wait_for(QStringLiteral("AppState.show_home")));
  EXPECT_TRUE(editor.asked.empty());
}

}  // namespace
}  // namespace tarvane::e2e
