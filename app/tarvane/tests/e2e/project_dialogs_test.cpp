// The relink, remove-media and error dialogs under a window manager. They
// lie below the title bar, which stays lit, but while one is open only it
// and the window buttons act; closing the window still asks about unsaved
// changes. Each belongs to the project it was asked in: it closes when that
// project is left, and what it asks for never reaches another project.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <fstream>
#include <functional>

#include "editor_driver.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/command_sender.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

bool layer_open(Editor& editor, const char* layer) {
  QQuickItem* slot = editor.item(QString::fromLatin1(layer));
  return slot != nullptr && slot->property("active").toBool();
}

// Saves the project under `path` with Ctrl+S (a project never saved goes
// through Save As).
::testing::AssertionResult save_as(Editor& editor, const fs::path& path) {
  editor.file_answers.push_back(QString::fromStdString(path.string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  if (!editor.wait_for(
          QStringLiteral("EditorState.project_path === '%1' && !EditorState.project_dirty")
              .arg(QString::fromStdString(path.string())))) {
    return ::testing::AssertionFailure() << "not saved as " << path;
  }
  return ::testing::AssertionSuccess();
}

// Right-clicks the library's tile of the project's one media item and picks
// "Remove from project": its clips make the remove-media dialog ask.
::testing::AssertionResult ask_to_remove_media(Editor& editor) {
  QQuickItem* tile = editor.await_item(QStringLiteral("media_tile"));
  if (tile == nullptr) return ::testing::AssertionFailure() << "no media tile";
  editor.settle();
  QTest::mouseClick(editor.window(), Qt::RightButton, Qt::NoModifier,
                    Editor::centre(tile).toPoint());
  editor.click(editor.await_item(QStringLiteral("remove_row")));
  if (!wait_until([&] { return layer_open(editor, "RemoveMediaDialogLayer"); })) {
    return ::testing::AssertionFailure() << "the remove-media dialog did not open";
  }
  return ::testing::AssertionSuccess();
}

// The title bar under an open dialog layer: File, Assistant and Export do
// nothing; the window minimises and comes back with the dialog still open;
// the close button asks about unsaved changes (answered Cancel) or, with
// nothing unsaved, leaves the project and its dialog for the start screen.
void only_the_window_buttons_act(Editor& editor, const char* layer, bool unsaved) {
  SCOPED_TRACE(layer);
  QQuickItem* bar = editor.await_item(QStringLiteral("TopBar"));
  ASSERT_NE(bar, nullptr);
  for (const QString& name : {QStringLiteral("file_button"), QStringLiteral("assistant_button"),
                              QStringLiteral("export_button")}) {
    editor.click(editor.item(name, bar));
  }
  editor.settle();
  EXPECT_TRUE(bar->property("file_menu").value<QObject*>() == nullptr) << "the File menu opened";
  EXPECT_TRUE(
      editor.eval(QStringLiteral("AppState.assistant_visible && !AppState.export_dialog_open"))
          .toBool());
  EXPECT_TRUE(layer_open(editor, layer));

  editor.click(editor.item(QStringLiteral("TopBarMinimizeButton"), bar));
  ASSERT_TRUE(wait_until([&] { return editor.window()->visibility() == QWindow::Minimized; }));
  // Back from the window system's list of windows.
  editor.window()->showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.window()));
  editor.window()->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  EXPECT_TRUE(layer_open(editor, layer));

  editor.asked.clear();
  if (unsaved) editor.question_answers.push_back(QStringLiteral("Cancel"));
  editor.click(editor.item(QStringLiteral("TopBarCloseButton"), bar));
  ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), std::chrono::seconds(20)));
  if (unsaved) {
    ASSERT_TRUE(wait_until([&] { return !editor.asked.empty(); }));
    EXPECT_EQ(editor.asked, std::vector<QString>{QStringLiteral("Unsaved changes")});
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor.eval(QStringLiteral("AppState.show_home")).toBool());
    EXPECT_TRUE(layer_open(editor, layer));
  } else {
    EXPECT_TRUE(editor.wait_for(QStringLiteral("AppState.show_home")));
    EXPECT_FALSE(layer_open(editor, layer));
  }
}

TEST(DesktopDialogLayers, UnderARelinkRemoveMediaOrErrorDialogOnlyTheWindowButtonsAct) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb"))
    GTEST_SKIP() << "needs an X display";
  TempHome home("desktop-dialog-layers");
  const fs::path clip = home.path() / "clip.mp4";
  const fs::path corrupt = home.path() / "corrupt.mp4";
  fs::copy_file(workers::testing::media().video, clip);
  { std::ofstream(corrupt, std::ios::binary) << std::string(4096, '\x17'); }
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  ASSERT_TRUE(editor.new_project_with_clip(clip));

  // A file of random bytes: the error dialog.
  editor.file_answers.push_back(QString::fromStdString(corrupt.string()));
  editor.click(editor.await_item(QStringLiteral("import_button")));
  ASSERT_TRUE(wait_until([&] { return layer_open(editor, "ErrorDialogLayer"); }));
  only_the_window_buttons_act(editor, "ErrorDialogLayer", true);
  editor.key(Qt::Key_Escape);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));

  ASSERT_TRUE(ask_to_remove_media(editor));
  only_the_window_buttons_act(editor, "RemoveMediaDialogLayer", true);
  editor.key(Qt::Key_Escape);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.remove_media_dialog_open")));

  // The clip's file moves away; the saved project reopened asks to relink it.
  const fs::path project = home.path() / "trip.tarvane";
  ASSERT_TRUE(save_as(editor, project));
  fs::rename(clip, home.path() / "moved.mp4");
  (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')")
                        .arg(QString::fromStdString(project.string())));
  ASSERT_TRUE(wait_until([&] { return layer_open(editor, "RelinkDialogLayer"); }));
  only_the_window_buttons_act(editor, "RelinkDialogLayer", false);
}

TEST(DesktopDialogLayers, TheRemoveMediaQuestionGoesWithItsProject) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb"))
    GTEST_SKIP() << "needs an X display";
  TempHome home("desktop-remove-media");
  const fs::path clip = home.path() / "clip.mp4";
  fs::copy_file(workers::testing::media().video, clip);
  fs::copy_file(clip, home.path() / "bars.mp4");
  const fs::path p1 = home.path() / "p1.tarvane";
  const fs::path p3 = home.path() / "p3.tarvane";
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  // Two projects, each with one media item and a clip of it: "clip" in p1,
  // "bars" in p3, under the same id (ids restart in every project, as in
  // projects made in separate runs of the editor).
  ASSERT_TRUE(editor.new_project_with_clip(clip));
  ASSERT_TRUE(save_as(editor, p1));
  {
    std::ifstream in(p1);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string from = "/clip.mp4";
    ASSERT_NE(text.find(from), std::string::npos);
    for (std::size_t at; (at = text.find(from)) != std::string::npos;)
      text.replace(at, from.size(), "/bars.mp4");
    std::ofstream(p3) << text;
  }
  const QString bars_kept =
      QStringLiteral(
          "EditorState.project_path === '%1' && EditorState.project.media.count === 1 && "
          "EditorState.project.media.get(0).name === 'bars' && EditorState.can_undo === false")
          .arg(QString::fromStdString(p3.string()));
  const auto open_recent = [&](const fs::path& path) {
    (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')")
                          .arg(QString::fromStdString(path.string())));
  };
  // Returns once the window shows the project opened: reopening the project
  // already shown changes nothing else the test could wait for.
  const auto open_recent_and_wait = [&](const fs::path& path) {
    const int before = editor.eval(QStringLiteral("EditorState.session_generation")).toInt();
    open_recent(path);
    return editor.wait_for(QStringLiteral("EditorState.session_generation !== %1").arg(before));
  };

  // p1 asks to remove "clip"; p3 opens before "Delete anyway" is pressed,
  // and the press lands while p3 is still on its way.
  ASSERT_TRUE(ask_to_remove_media(editor));
  QQuickItem* remove = editor.item(QStringLiteral("delete_button"),
                                   editor.item(QStringLiteral("RemoveMediaDialogLayer")));
  ASSERT_NE(remove, nullptr);
  editor.settle();
  const QPoint press = Editor::centre(remove).toPoint();
  open_recent(p3);
  QTest::mouseClick(editor.window(), Qt::LeftButton, Qt::NoModifier, press);
  ASSERT_TRUE(editor.wait_for(bars_kept));
  ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), std::chrono::seconds(20)));
  QCoreApplication::processEvents();
  EXPECT_TRUE(editor.eval(bars_kept).toBool()) << "p3's media went";
  EXPECT_FALSE(layer_open(editor, "RemoveMediaDialogLayer"));

  // Asked in p3, it closes when another project opens or a new one starts,
  // and when the window goes back to the start screen.
  const std::vector<std::pair<const char*, std::function<void()>>> leaves = {
      {"Open Recent", [&] { open_recent(p1); }},
      {"New Project", [&] { (void)editor.eval(QStringLiteral("EditorState.new_project()")); }},
      {"the start screen", [&] { editor.window()->close(); }},
  };
  for (const auto& [way, leave] : leaves) {
    SCOPED_TRACE(way);
    ASSERT_TRUE(open_recent_and_wait(p3));
    ASSERT_TRUE(editor.wait_for(bars_kept));
    ASSERT_TRUE(ask_to_remove_media(editor));
    leave();
    ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), std::chrono::seconds(20)));
    EXPECT_TRUE(wait_until([&] { return !layer_open(editor, "RemoveMediaDialogLayer"); }));
  }
  open_recent(p3);
  EXPECT_TRUE(editor.wait_for(bars_kept));
}

}  // namespace
}  // namespace tarvane::e2e
