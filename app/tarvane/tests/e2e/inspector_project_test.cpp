// The inspector with nothing selected, as a new user reads it: the open
// project's own name, file, canvas, rate, length and media, nothing made up,
// and Modify opens the canvas dialog where those are changed.

#include <gtest/gtest.h>

#include <fstream>

#include "editor_driver.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

TEST(InspectorProject, NothingSelectedShowsTheProjectAsItIsAndModifyOpensTheCanvasDialog) {
  TempHome home("inspector-project");
  const fs::path file = home.path() / "trip.tarvane";
  {
    auto text = models::persist::project_to_string(models::Project::new_("trip", {25, 1}));
    ASSERT_TRUE(text);
    std::ofstream(file) << *text;
  }
  Editor editor;
  ASSERT_TRUE(editor.started());
  (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')").arg(QString::fromStdString(file.string())));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.has_project_path")));
  QQuickItem* body = editor.await_item(QStringLiteral("InspectorEmptyBody"));
  ASSERT_NE(body, nullptr);
  editor.settle();
  std::vector<std::pair<QString, QString>> rows;
  const auto labels = editor.items(QStringLiteral("label_text"), body);
  const auto values = editor.items(QStringLiteral("value_text"), body);
  ASSERT_EQ(labels.size(), values.size());
  for (std::size_t i = 0; i < labels.size(); ++i)
    rows.emplace_back(labels[i]->property("text").toString(), values[i]->property("text").toString());
  const int width = editor.eval(QStringLiteral("Math.round(EditorState.project.timeline.canvas_width)")).toInt();
  const int height = editor.eval(QStringLiteral("Math.round(EditorState.project.timeline.canvas_height)")).toInt();
  ASSERT_GT(width, 0);
  const std::vector<std::pair<QString, QString>> expected = {
      {QStringLiteral("Name"), QStringLiteral("trip")},
      {QStringLiteral("File"), QString::fromStdString(file.string())},
      {QStringLiteral("Canvas"), QStringLiteral("%1 \u00d7 %2").arg(width).arg(height)},
      {QStringLiteral("Frame rate"), QStringLiteral("25 fps")},
      {QStringLiteral("Duration"), QStringLiteral("00:00:00:00")},
      {QStringLiteral("Media"), QStringLiteral("0 files")},
  };
  EXPECT_EQ(rows, expected);

  editor.click(editor.await_item(QStringLiteral("modify_pill")));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("AppState.canvas_dialog_open")));
  EXPECT_NE(editor.await_item(QStringLiteral("size_dropdown")), nullptr);
}

}  // namespace
}  // namespace tarvane::e2e
