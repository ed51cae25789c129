// The dialogs under a window manager. The relink, remove-media and error
// dialogs lie below the title bar, the export and canvas dialogs dim it too;
// under every one only the dialog and the window buttons act (the title
// bar's drag and double click with them), nothing beneath lights up under
// the pointer, and Escape closes the innermost thing open; closing the window
// still asks about unsaved changes. Each belongs to the project it was asked
// in: it closes when that project is left, and what it asks for never
// reaches another project.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <fstream>
#include <functional>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/command_sender.hpp"
#include "workers/autosave.hpp"
#include "x_desktop.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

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

// Which of the window's dialogs are open, as text to compare.
QString open_dialogs(Editor& editor) {
  return editor
      .eval(QStringLiteral("[AppState.export_dialog_open, AppState.canvas_dialog_open, AppState.settings_dialog_open,"
                           " AppState.relink_dialog_open, AppState.remove_media_dialog_open,"
                           " EditorState.error_message.length > 0].join()"))
      .toString();
}

QPointF on_screen(const QQuickItem* item, QPointF at) { return item->window()->mapToGlobal(item->mapToScene(at)); }

// The title bar under an open dialog layer: File, Assistant and Export do
// nothing; the window maximises and restores from its button and from a
// double click on the bar, minimises and comes back with the dialog still
// open; the close button asks about unsaved changes (answered Cancel) or,
// with nothing unsaved, leaves the project and its dialog for the start
// screen. The window buttons take the real pointer, through the window
// manager.
void only_the_window_buttons_act(Editor& editor, const char* layer, bool unsaved) {
  SCOPED_TRACE(layer);
  QQuickItem* bar = editor.await_item(QStringLiteral("TopBar"));
  ASSERT_NE(bar, nullptr);
  const QString dialogs = open_dialogs(editor);
  for (const QString& name : {QStringLiteral("file_button"), QStringLiteral("assistant_button"),
                              QStringLiteral("export_button")}) {
    editor.click(editor.item(name, bar));
  }
  editor.settle();
  EXPECT_TRUE(bar->property("file_menu").value<QObject*>() == nullptr) << "the File menu opened";
  EXPECT_TRUE(editor.eval(QStringLiteral("AppState.assistant_visible")).toBool());
  EXPECT_EQ(open_dialogs(editor), dialogs);
  EXPECT_TRUE(layer_open(editor, layer));

  const bool maximized = editor.eval(QStringLiteral("WindowChrome.maximized")).toBool();
  const auto toggled = [](bool state) {
    return QStringLiteral("WindowChrome.maximized === %1").arg(state ? "true" : "false");
  };
  QQuickItem* maximize = editor.item(QStringLiteral("TopBarMaximizeButton"), bar);
  ASSERT_NE(maximize, nullptr);
  x11::click_at(on_screen(maximize, QPointF(maximize->width() / 2, maximize->height() / 2)));
  ASSERT_TRUE(editor.wait_for(toggled(!maximized))) << "the maximise button did nothing";
  editor.settle();
  // The bar's free middle, between File and Assistant.
  const QQuickItem* file = editor.item(QStringLiteral("file_button"), bar);
  const QQuickItem* assistant = editor.item(QStringLiteral("assistant_button"), bar);
  ASSERT_TRUE(file != nullptr && assistant != nullptr);
  const double free_x = (file->x() + file->width() + assistant->x()) / 2;
  x11::click_at(on_screen(bar, QPointF(free_x, 20)));
  x11::click_at(on_screen(bar, QPointF(free_x, 20)));
  ASSERT_TRUE(editor.wait_for(toggled(maximized))) << "the double click did nothing";
  EXPECT_TRUE(layer_open(editor, layer));

  editor.settle();
  QQuickItem* minimize = editor.item(QStringLiteral("TopBarMinimizeButton"), bar);
  ASSERT_NE(minimize, nullptr);
  x11::click_at(on_screen(minimize, QPointF(minimize->width() / 2, minimize->height() / 2)));
  ASSERT_TRUE(wait_until([&] { return editor.window()->visibility() == QWindow::Minimized; }));
  // Back from the window system's list of windows.
  x11::activate(*editor.window());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  EXPECT_TRUE(layer_open(editor, layer));

  editor.asked.clear();
  if (unsaved) editor.question_answers.push_back(QStringLiteral("Cancel"));
  editor.settle();
  QQuickItem* close = editor.item(QStringLiteral("TopBarCloseButton"), bar);
  ASSERT_NE(close, nullptr);
  x11::click_at(on_screen(close, QPointF(close->width() / 2, close->height() / 2)));
  ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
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

TEST(DesktopDialogLayers, UnderEveryDialogOnlyTheWindowButtonsAct) {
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

  // The export and canvas dialogs dim the title bar too, but leave it its
  // window buttons, its drag and its double click.
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_TRUE(wait_until([&] { return layer_open(editor, "ExportDialogLayer"); }));
  only_the_window_buttons_act(editor, "ExportDialogLayer", true);
  editor.key(Qt::Key_Escape);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.export_dialog_open")));
  editor.click(editor.await_item(QStringLiteral("file_button")));
  editor.click(editor.await_text(QStringLiteral("Canvas Settings\u2026")));
  ASSERT_TRUE(wait_until([&] { return layer_open(editor, "CanvasDialogLayer"); }));
  only_the_window_buttons_act(editor, "CanvasDialogLayer", true);
  editor.key(Qt::Key_Escape);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.canvas_dialog_open")));

  // The clip's file moves away; the saved project reopened asks to relink it.
  const fs::path project = home.path() / "trip.tarvane";
  ASSERT_TRUE(save_as(editor, project));
  fs::rename(clip, home.path() / "moved.mp4");
  (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')")
                        .arg(QString::fromStdString(project.string())));
  ASSERT_TRUE(wait_until([&] { return layer_open(editor, "RelinkDialogLayer"); }));
  only_the_window_buttons_act(editor, "RelinkDialogLayer", false);
}

// Under the error card on the start screen the recent projects do not light
// up under the pointer, as they do without it.
TEST(DesktopDialogLayers, NothingUnderADialogLightsUpUnderThePointer) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("desktop-dialog-hover");
  const fs::path gone = home.path() / "gone.tarvane";
  const fs::path kept = home.path() / "kept.tarvane";
  fs::create_directories(home.path() / ".tarvane");
  std::ofstream(home.path() / ".tarvane" / "recent.json") << "[\"" << gone.string() << "\", \"" << kept.string() << "\"]";
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  QQuickItem* rows = editor.await_item(QStringLiteral("recent_rows"));
  ASSERT_NE(rows, nullptr);
  const auto row_of = [&](const fs::path& project) {
    return find_in(rows->parentItem(), [&](QQuickItem* i) {
      return i->property("path").toString().toStdString() == project.string() && i->property("hovered").isValid();
    });
  };
  QQuickItem* gone_row = row_of(gone);
  QQuickItem* kept_row = row_of(kept);
  ASSERT_TRUE(gone_row != nullptr && kept_row != nullptr);
  const auto point_at = [&](QQuickItem* row) {
    x11::move_to(on_screen(row, QPointF(row->width() / 2, row->height() / 2)));
  };
  point_at(kept_row);
  ASSERT_TRUE(wait_until([&] { return kept_row->property("hovered").toBool(); }));

  x11::click_at(on_screen(gone_row, QPointF(gone_row->width() / 2, gone_row->height() / 2)));
  ASSERT_TRUE(wait_until([&] { return layer_open(editor, "ErrorDialogLayer"); }));
  point_at(kept_row);
  editor.settle();
  EXPECT_FALSE(kept_row->property("hovered").toBool()) << "a recent project lit up under the error card";
  QQuickItem* open_hint = editor.item(QStringLiteral("open_label"), kept_row);
  ASSERT_NE(open_hint, nullptr);
  EXPECT_EQ(open_hint->opacity(), 0.0) << "\"Open\" shows under the error card";
}

// Escape closes the innermost thing open: the export dialog's list, though
// the save question took the keys and gave them back, then the dialog. No
// link of the title bar acts under a dialog: the autosave line's Details
// does not open the error card over the remove-media dialog.
TEST(DesktopDialogLayers, EscapeClosesTheInnermostThingAndNoTitleBarLinkActs) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("desktop-dialog-keys");
  const fs::path clip = home.path() / "clip.mp4";
  fs::copy_file(workers::testing::media().video, clip);
  Editor editor(Unanswered::kLeftOpen);
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  ASSERT_TRUE(editor.new_project_with_clip(clip));

  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_TRUE(wait_until([&] { return layer_open(editor, "ExportDialogLayer"); }));
  // Gone with the dialog, should Escape close that.
  QPointer<QQuickItem> dropdown = editor.await_item(QStringLiteral("resolution_dropdown"));
  ASSERT_NE(dropdown, nullptr);
  editor.click(dropdown);
  ASSERT_TRUE(wait_until([&] { return dropdown->property("is_open").toBool(); }));
  x11::close(*editor.window());
  QMessageBox* box = await_question(editor, QStringLiteral("Unsaved changes"));
  ASSERT_NE(box, nullptr);
  press(box, QStringLiteral("Cancel"));
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  editor.settle();
  editor.key(Qt::Key_Escape);
  EXPECT_TRUE(wait_until([&] { return dropdown == nullptr || !dropdown->property("is_open").toBool(); }))
      << "the list stayed open";
  EXPECT_TRUE(layer_open(editor, "ExportDialogLayer")) << "Escape closed the whole dialog";
  editor.key(Qt::Key_Escape);
  EXPECT_TRUE(wait_until([&] { return !layer_open(editor, "ExportDialogLayer"); }));

  // Autosave fails: a file stands where its folder should be. An edit gives
  // it work.
  const fs::path folder = workers::autosave::dir();
  fs::remove_all(folder);
  std::ofstream(folder) << "not a folder";
  editor.key(Qt::Key_M);
  editor.session().sender()->send(workers::cmd::Autosave{});
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.autosave_failing")));
  ASSERT_TRUE(ask_to_remove_media(editor));
  QQuickItem* details = editor.await_item(QStringLiteral("autosave_details"));
  ASSERT_NE(details, nullptr);
  x11::click_at(on_screen(details, QPointF(details->width() / 2, details->height() / 2)));
  editor.settle();
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString(), QString());
  EXPECT_TRUE(layer_open(editor, "RemoveMediaDialogLayer"));
  fs::remove(folder);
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
  ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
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
    ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
    EXPECT_TRUE(wait_until([&] { return !layer_open(editor, "RemoveMediaDialogLayer"); }));
  }
  open_recent(p3);
  EXPECT_TRUE(editor.wait_for(bars_kept));
}

}  // namespace
}  // namespace tarvane::e2e
