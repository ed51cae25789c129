// First start: the home screen, a new project, save, reopen, recent list.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include <QFont>
#include <QPointer>
#include <QQuickItem>

#include "editor_driver.hpp"
#include "shell/recent.hpp"
#include "shell/text_styles.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// The fonts of every text item under `root`, in tree order.
void collect_text_fonts(QQuickItem* root, std::vector<std::pair<QString, QFont>>& fonts) {
  if (root->inherits("QQuickText"))
    fonts.emplace_back(root->property("text").toString(), root->property("font").value<QFont>());
  for (QQuickItem* child : root->childItems()) collect_text_fonts(child, fonts);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(FirstStart, NewProjectSavesAndReopensFromTheRecentList) {
  TempHome home("first-start");
  const fs::path project = home.path() / "films" / "first.tarvane";
  fs::create_directories(project.parent_path());
  {
    Editor editor;
    ASSERT_TRUE(editor.started());
    ASSERT_NE(editor.await_item(QStringLiteral("StartScreenLayer")), nullptr);
    EXPECT_TRUE(editor.eval(QStringLiteral("AppState.show_home")).toBool());

    editor.click(editor.await_item(QStringLiteral("new_project_card")));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home")));
    ASSERT_NE(editor.await_item(QStringLiteral("TimelinePanel")), nullptr);
    QQuickItem* title = editor.await_item(QStringLiteral("project_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(editor.eval(QStringLiteral("EditorState.has_project_path")).toBool());

    // One edit, then Ctrl+S asks where to save.
    editor.key(Qt::Key_M);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1")));
    EXPECT_TRUE(title->property("text").toString().startsWith(QStringLiteral("\u25CF ")));
    editor.file_answers.push_back(QString::fromStdString(project.string()));
    editor.key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
    EXPECT_EQ(editor.asked.size(), 1u);
    EXPECT_TRUE(fs::exists(project));
    // The title bar calls the project by its file's name, as the recent
    // list and the questions do.
    EXPECT_EQ(title->property("text").toString().toStdString(), "first");
    // A second edit: the marker named on the ruler.
    editor.double_click(editor.await_item(QStringLiteral("marker_flag")));
    ASSERT_NE(editor.await_item(QStringLiteral("marker_name_entry")), nullptr);
    editor.type(QStringLiteral("Beach"));
    editor.key(Qt::Key_Return);
    ASSERT_TRUE(editor.wait_for(
        QStringLiteral("EditorState.project.timeline.markers[0].name === 'Beach'")));
    EXPECT_EQ(title->property("text").toString().toStdString(), "\u25CF first");
    editor.question_answers.push_back(QStringLiteral("Save"));
    editor.click(editor.await_item(QStringLiteral("TopBarCloseButton")));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("AppState.show_home")));
    ASSERT_FALSE(editor.question_texts.empty());
    EXPECT_EQ(editor.question_texts.front(), QStringLiteral("Save changes to \u201cfirst\u201d before closing?"));
  }
  const std::string saved = read_file(project);
  ASSERT_FALSE(saved.empty());
  {
    Editor editor;
    ASSERT_TRUE(editor.started());
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.recent_projects.count === 1")));
    EXPECT_EQ(editor.eval(QStringLiteral("EditorState.recent_projects.get(0).path")).toString().toStdString(),
              project.string());
    // The start screen lists the project; a click on its row opens it.
    QQuickItem* recent = editor.await_item(QStringLiteral("name_label"));
    ASSERT_NE(recent, nullptr);
    editor.click(recent);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.project_title === 'first'")));
    EXPECT_TRUE(editor.wait_for(
        QStringLiteral("EditorState.project.timeline.markers.length === 1"
                       " && EditorState.project.timeline.markers[0].name === 'Beach'")));

    // Saving the reopened project in place asks nothing and writes the same file.
    const auto written = fs::last_write_time(project);
    editor.key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(wait_until([&] { return fs::last_write_time(project) != written; }));
    EXPECT_EQ(read_file(project), saved);
    EXPECT_TRUE(editor.asked.empty());
  }
}

// The editor's layer is prepared in the background once the start screen
// has drawn: built hidden behind it, while the start screen stays, keeps
// the window's size rules and answers. The first project opened shows that
// editor; after a close the next editor is built afresh when shown.
TEST(FirstStart, TheEditorLayerIsPreparedBehindTheStartScreen) {
  TempHome home("first-start-prepared");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_NE(editor.await_item(QStringLiteral("StartScreenLayer")), nullptr);
  EXPECT_TRUE(wait_until([&editor] { return editor.session().editor_layer_prepared(); }));
  EXPECT_TRUE(editor.eval(QStringLiteral("AppState.show_home")).toBool());
  EXPECT_EQ(editor.item(QStringLiteral("TimelinePanel")), nullptr);
  EXPECT_EQ(editor.window()->minimumWidth(), 0);
  EXPECT_EQ(editor.window()->minimumHeight(), 0);
  const QPointer<QObject> prepared =
      editor.eval(QStringLiteral("editorLayer.item")).value<QObject*>();
  ASSERT_FALSE(prepared.isNull());
  editor.key(Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home")));
  EXPECT_NE(editor.await_item(QStringLiteral("TimelinePanel")), nullptr);
  EXPECT_EQ(editor.eval(QStringLiteral("editorLayer.item")).value<QObject*>(), prepared.data());
  editor.key(Qt::Key_M);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1")));

  editor.question_answers.push_back(QStringLiteral("Don't Save"));
  editor.click(editor.await_item(QStringLiteral("TopBarCloseButton")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("AppState.show_home")));
  EXPECT_TRUE(wait_until([&prepared] { return prepared.isNull(); }));
  EXPECT_FALSE(editor.session().editor_layer_prepared());
  editor.key(Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home")));
  EXPECT_NE(editor.await_item(QStringLiteral("TimelinePanel")), nullptr);
  editor.key(Qt::Key_M);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1")));
}

// The font engines and glyphs of the start screen's text are made while the
// window's QML compiles: every text it shows, with recent projects and
// without, has one of the styles made then, and every character of it is
// among that style's, or the text is a recent project's name or path.
TEST(FirstStart, EveryTextOfTheStartScreenHasAStyleAndGlyphsMadeWhileTheWindowLoads) {
  for (const int recent_count : {0, 3}) {
    TempHome home("first-start-styles-" + std::to_string(recent_count));
    std::vector<QString> recent_texts;
    for (int i = 0; i < recent_count; ++i) {
      const fs::path project = home.path() / ("film " + std::to_string(i) + ".tarvane");
      std::ofstream(project) << "{}";
      (void)shell::recent::push(shell::recent::file_path(), project);
      recent_texts.push_back(QString::fromStdString(project.stem().string()));
      recent_texts.push_back(QString::fromStdString(project.string()));
    }
    Editor editor;
    ASSERT_TRUE(editor.started());
    QQuickItem* screen = editor.await_item(QStringLiteral("StartScreenLayer"));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(editor.eval(QStringLiteral("EditorState.recent_projects.count")).toInt(),
              recent_count);
    std::vector<std::pair<QString, QFont>> fonts;
    collect_text_fonts(screen, fonts);
    EXPECT_GE(fonts.size(), 12u + 4u * static_cast<std::size_t>(recent_count));
    for (const auto& [text, font] : fonts) {
      const auto style = std::ranges::find_if(
          shell::kStartScreenTextStyles, [&font](const shell::TextStyle& style) {
            return font.pixelSize() == style.pixel_size && font.weight() == style.weight &&
                   !font.italic();
          });
      ASSERT_NE(style, shell::kStartScreenTextStyles.end())
          << "\"" << text.toStdString() << "\" is " << font.pixelSize() << " px at weight "
          << font.weight();
      if (std::ranges::find(recent_texts, text) != recent_texts.end()) continue;
      const std::u16string_view made = style->characters;
      for (const QChar c : text) {
        EXPECT_NE(made.find(c.unicode()), std::u16string_view::npos)
            << "'" << QString(c).toStdString() << "' of \"" << text.toStdString() << "\" at "
            << style->pixel_size << " px, weight " << style->weight;
      }
    }
  }
}

}  // namespace
}  // namespace tarvane::e2e
