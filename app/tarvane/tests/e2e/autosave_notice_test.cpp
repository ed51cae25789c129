// Autosave that cannot write, through the real window: the title bar says
// so beside the project title, and says once that it works again.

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
  const fs::path folder = workers::autosave::dir();
  // What the autosave timer does, after an edit that gives it work.
  const auto edit_and_autosave = [&] {
    editor.key(Qt::Key_M);
    editor.session().sender()->send(workers::cmd::Autosave{});
    ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), std::chrono::seconds(20)));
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
  EXPECT_TRUE(notice().startsWith(QStringLiteral("Autosave failed, unsaved work is not protected against a crash: ")))
      << notice().toStdString();
  EXPECT_TRUE(editor.eval(QStringLiteral("EditorState.autosave_failing")).toBool());
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString(), QString());

  fs::remove(folder);
  edit_and_autosave();
  ASSERT_TRUE(wait_until([&] { return notice() == QStringLiteral("Autosave works again"); }));
  EXPECT_FALSE(editor.eval(QStringLiteral("EditorState.autosave_failing")).toBool());
  edit_and_autosave();
  EXPECT_TRUE(wait_until([&] { return notice().isEmpty(); }));
}

}  // namespace
}  // namespace tarvane::e2e
