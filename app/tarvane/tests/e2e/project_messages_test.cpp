// Projects that cannot be opened, through the real window: the error dialog
// says what happened in words (a project moved away, one made by a newer
// version), never a debug structure or an error number.

#include <gtest/gtest.h>

#include <fstream>

#include "editor_driver.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

TEST(ProjectMessages, AProjectThatCannotBeOpenedSaysWhyInWords) {
  TempHome home("project-messages");
  const fs::path project = home.path() / "trip.tarvane";
  {
    Editor editor;
    ASSERT_TRUE(editor.started());
    ASSERT_TRUE(editor.new_project());
    editor.file_answers.push_back(QString::fromStdString(project.string()));
    editor.key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(
        QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  }
  fs::rename(project, home.path() / "elsewhere.tarvane");
  const fs::path newer = home.path() / "newer.tarvane";
  std::ofstream(newer)
      << R"({"schema": {"version": 3, "kind": "tarvane.project"}, "id": 1, "name": "n",
    "metadata": {}, "media": [], "timeline": {"frame_rate": {"num": 24, "den": 1}, "tracks": [],
    "order": [], "clip_index": []}})";

  Editor editor;
  ASSERT_TRUE(editor.started());
  const auto error_text = [&] {
    QQuickItem* message = editor.await_item(QStringLiteral("message_label"));
    return message != nullptr ? message->property("text").toString().toStdString()
                              : std::string("no error dialog");
  };
  const auto dismiss = [&] {
    editor.click(editor.await_item(QStringLiteral("ok_button")));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));
  };

  // Open Recent on the project that was moved away.
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.recent_projects.count === 1")));
  editor.click(editor.await_item(QStringLiteral("name_label")));
  EXPECT_EQ(error_text(), "Couldn't open " + project.string() + ": the file no longer exists");
  dismiss();

  // Open of a project a newer version wrote.
  editor.file_answers.push_back(QString::fromStdString(newer.string()));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(error_text(),
            "Couldn't open " + newer.string() +
                ": the project was made by a newer version of Tarvane (project format 3; "
                "this version opens formats 1 and 2)");
  dismiss();
  EXPECT_TRUE(editor.eval(QStringLiteral("AppState.show_home")).toBool());
}

}  // namespace
}  // namespace tarvane::e2e
