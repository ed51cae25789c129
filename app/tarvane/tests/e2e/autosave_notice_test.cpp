// Autosave that cannot write, through the real window: the title bar says
// so beside the project title in a line short enough to read whole, its
// Details give the reason in the error dialog and say that the project file
// is untouched, and the bar says once that autosaving works again.

#include <gtest/gtest.h>

#include <fstream>

#include "editor_driver.hpp"
#include "shell/command_sender.hpp"
#include "workers/autosave.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

TEST(AutosaveNotice, TheTitleBarSaysWhenAutosaveFailsAndWhenItWorksAgain) {
  TempHome home("autosave-notice");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  const fs::path project = home.path() / "trip.tarvane";
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  const fs::path folder = workers::autosave::dir();
  // What the autosave timer does, after an edit that gives it work: a
  // marker at a frame of its own each time, as M makes one at the playhead
  // (a second press at one frame adds none).
  int marker_frame = 0;
  const auto edit_and_autosave = [&] {
    (void)editor.eval(QStringLiteral("TimelineState.add_marker('', %1, '')").arg(marker_frame++));
    editor.session().sender()->send(workers::cmd::Autosave{});
    ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
    QCoreApplication::processEvents();
  };
  const auto notice = [&] {
    const QQuickItem* line = editor.item(QStringLiteral("autosave_notice"));
    return line != nullptr ? line->property("text").toString() : QString();
  };

  edit_and_autosave();
  EXPECT_EQ(notice(), QString());

  fs::remove_all(folder);
  std::ofstream(folder) << "a file where the folder should be";
  edit_and_autosave();
  ASSERT_TRUE(wait_until([&] { return !notice().isEmpty(); }));
  EXPECT_EQ(notice(), QStringLiteral("Autosave failed"));
  EXPECT_TRUE(editor.eval(QStringLiteral("EditorState.autosave_failing")).toBool());
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString(), QString());

  // At the size the window opens at, the line and its Details are whole,
  // left of the Assistant button.
  editor.window()->resize(editor.opened_size());
  editor.settle();
  const QQuickItem* line = editor.item(QStringLiteral("autosave_line"));
  QQuickItem* details = editor.item(QStringLiteral("autosave_details"));
  ASSERT_NE(line, nullptr);
  ASSERT_NE(details, nullptr);
  EXPECT_FALSE(line->property("truncated").toBool());
  const QQuickItem* assistant = editor.item(QStringLiteral("assistant_button"));
  ASSERT_NE(assistant, nullptr);
  EXPECT_LE(details->mapToScene(QPointF(details->width(), 0)).x(),
            assistant->mapToScene(QPointF(0, 0)).x());

  // Details give the whole story, with the system's reason in words, and
  // say that the project's own file is as it was.
  editor.click(details);
  const std::string detail =
      editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  EXPECT_EQ(detail, "Autosave failed: couldn't create " + folder.string() +
                        ": Not a directory. The project file " + project.string() +
                        " is untouched. Unsaved work is not protected against a crash until "
                        "autosave works again.");
  QQuickItem* message = editor.await_item(QStringLiteral("message_label"));
  ASSERT_NE(message, nullptr) << "no error dialog";
  EXPECT_EQ(message->property("text").toString().toStdString(), detail);
  editor.click(editor.await_item(QStringLiteral("ok_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));

  fs::remove(folder);
  edit_and_autosave();
  ASSERT_TRUE(wait_until([&] { return notice() == QStringLiteral("Autosave works again"); }));
  EXPECT_FALSE(editor.eval(QStringLiteral("EditorState.autosave_failing")).toBool());
  edit_and_autosave();
  EXPECT_TRUE(wait_until([&] { return notice().isEmpty(); }));
}

}  // namespace
}  // namespace tarvane::e2e
