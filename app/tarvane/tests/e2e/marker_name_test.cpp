// Naming a marker in the window: a double click on its flag opens a field on
// the ruler, Enter names the marker, the ruler shows the name, the saved
// project keeps it, and one Ctrl+Z takes the name back.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "editor_driver.hpp"

namespace tarvane::e2e {
namespace marker_name {

namespace fs = std::filesystem;

// The names of the markers a saved project holds, wherever its file keeps them.
std::vector<std::string> saved_marker_names(const fs::path& project) {
  std::vector<std::string> names;
  const nlohmann::json doc = nlohmann::json::parse(std::ifstream(project));
  const std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& node) {
    if (!node.is_object()) return;
    for (const auto& [key, value] : node.items()) {
      if (key == "markers" && value.is_array()) {
        for (const auto& m : value) names.push_back(m.value("name", ""));
      } else if (value.is_structured()) {
        visit(value);
      }
    }
  };
  visit(doc);
  return names;
}

TEST(MarkerName, ADoubleClickNamesAMarkerOnTheRulerSavedAndUndoneInOneStep) {
  TempHome home("marker-name");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  editor.key(Qt::Key_M);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1")));

  editor.double_click(editor.await_item(QStringLiteral("marker_flag")));
  ASSERT_NE(editor.await_item(QStringLiteral("marker_name_entry")), nullptr);
  editor.type(QStringLiteral("Intro"));
  editor.key(Qt::Key_Return);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers[0].name === 'Intro'")));
  EXPECT_TRUE(wait_until([&] { return editor.item(QStringLiteral("marker_name_entry")) == nullptr; }));
  QQuickItem* label = editor.await_item(QStringLiteral("marker_name"));
  ASSERT_NE(label, nullptr);
  EXPECT_NE(editor.item_with_text(QStringLiteral("Intro"), label), nullptr);

  const fs::path project = home.path() / "named.tarvane";
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  EXPECT_EQ(saved_marker_names(project), std::vector<std::string>{"Intro"});

  // The keys are the window's again: Ctrl+Z takes back the name, not the marker.
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1"
                                             " && EditorState.project.timeline.markers[0].name === ''")));
  EXPECT_TRUE(wait_until([&] { return editor.item(QStringLiteral("marker_name")) == nullptr; }));

  // Escape in the field keeps the marker as it is.
  editor.double_click(editor.await_item(QStringLiteral("marker_flag")));
  ASSERT_NE(editor.await_item(QStringLiteral("marker_name_entry")), nullptr);
  editor.type(QStringLiteral("Outro"));
  editor.key(Qt::Key_Escape);
  EXPECT_TRUE(wait_until([&] { return editor.item(QStringLiteral("marker_name_entry")) == nullptr; }));
  editor.settle();
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.markers[0].name")).toString(), QString());
}

}  // namespace marker_name
}  // namespace tarvane::e2e
