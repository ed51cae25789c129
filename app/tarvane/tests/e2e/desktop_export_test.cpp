// The export dialog belongs to its project, under a window manager: it closes
// when the project is left, what it asks for never writes another project,
// and while an export runs, leaving its project or quitting asks first.

#include <gtest/gtest.h>

#include <QTest>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/command_sender.hpp"
#include "x_desktop.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// What a movie holds: its video's size and whether it has sound.
std::string movie_shape(const fs::path& movie) {
  return output_of("ffprobe -v error -show_entries stream=codec_type,width,height -of csv=p=0 '" +
                   movie.string() + "'");
}

// Opens the export dialog from the title bar and picks `destination` with
// Browse….
void export_to(Editor& editor, const fs::path& destination) {
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_TRUE(wait_until([&] { return layer_open(editor, "ExportDialogLayer"); }));
  editor.file_answers.push_back(QString::fromStdString(destination.string()));
  editor.click(editor.await_item(QStringLiteral("browse_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.destination === '%1'")
                                  .arg(QString::fromStdString(destination.string()))));
}

TEST(DesktopExportDialog, TheExportDialogGoesWithItsProjectAndNeverWritesAnother) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("desktop-export-project");
  const fs::path movie = home.path() / "movie.mp4";
  const fs::path silent = home.path() / "silent.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc=size=1280x720:rate=24:duration=1 -f lavfi -i sine=frequency=330:duration=1 "
      "-pix_fmt yuv420p -c:a aac -shortest " + movie.string()));
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i testsrc=size=640x360:rate=24:duration=1 -pix_fmt yuv420p " +
                                           silent.string()));
  const fs::path p1 = home.path() / "p1.tarvane";
  const fs::path p7 = home.path() / "p7.tarvane";
  const fs::path final_cut = home.path() / "p1final.mp4";
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  ASSERT_TRUE(editor.new_project_with_clip(silent));
  ASSERT_TRUE(save_as(editor, p7));
  ASSERT_TRUE(editor.new_project_with_clip(movie));
  ASSERT_TRUE(save_as(editor, p1));

  // p1's movie, exported.
  ASSERT_NO_FATAL_FAILURE(export_to(editor, final_cut));
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(export_ended(editor));
  ASSERT_TRUE(editor.eval(QStringLiteral("ExportState.export_done")).toBool())
      << editor.eval(QStringLiteral("ExportState.status_text")).toString().toStdString();
  EXPECT_EQ(movie_shape(final_cut), "video,1280,720\naudio");
  const std::string p1_movie = bytes_of(final_cut);
  click_slot(editor, QStringLiteral("ExportDoneButton"));

  // Export ▸ Browse… ▸ p1final.mp4 again, then the window manager's close:
  // the start screen comes back without the dialog.
  ASSERT_NO_FATAL_FAILURE(export_to(editor, final_cut));
  x11::close(*editor.window());
  ASSERT_TRUE(editor.wait_for(QStringLiteral("AppState.show_home")));
  EXPECT_FALSE(layer_open(editor, "ExportDialogLayer"));

  // Ctrl+O ▸ p7: no dialog over it; its export opens on its own name, not on p1's movie.
  editor.file_answers.push_back(QString::fromStdString(p7.string()));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.project_path === '%1'")
                                  .arg(QString::fromStdString(p7.string()))));
  EXPECT_FALSE(layer_open(editor, "ExportDialogLayer"));
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_TRUE(wait_until([&] { return layer_open(editor, "ExportDialogLayer"); }));
  EXPECT_EQ(editor.eval(QStringLiteral("ExportState.destination")).toString().toStdString(),
            (home.path() / "p7.mp4").string());

  // An export asked for in p7 while p1 is on its way exports nothing.
  const fs::path raced = home.path() / "p7race.mp4";
  editor.file_answers.push_back(QString::fromStdString(raced.string()));
  editor.click(editor.await_item(QStringLiteral("browse_button")));
  ASSERT_TRUE(wait_until([&] { return editor.file_answers.empty(); }));
  QQuickItem* start = editor.await_item(QStringLiteral("ExportStartButton"));
  ASSERT_NE(start, nullptr);
  editor.settle();
  const QPoint at = Editor::centre(start).toPoint();
  (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')").arg(QString::fromStdString(p1.string())));
  QTest::mouseClick(editor.window(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("EditorState.project_path === '%1'").arg(QString::fromStdString(p1.string()))));
  ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
  QCoreApplication::processEvents();
  EXPECT_FALSE(layer_open(editor, "ExportDialogLayer"));
  EXPECT_FALSE(editor.eval(QStringLiteral("ExportState.exporting")).toBool());
  EXPECT_FALSE(fs::exists(raced)) << movie_shape(raced);
  EXPECT_TRUE(bytes_of(final_cut) == p1_movie) << "p1's movie was written over: " << movie_shape(final_cut);
}

TEST(DesktopExportDialog, LeavingOrQuittingWhileAnExportRunsAsksFirst) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("desktop-export-running");
  const fs::path clip = home.path() / "clip.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i testsrc=size=320x180:rate=24:duration=30 -pix_fmt yuv420p " +
                                           clip.string()));
  const fs::path out = home.path() / "long.mp4";
  Editor editor(Unanswered::kLeftOpen);
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  ASSERT_TRUE(editor.new_project_with_clip(clip));
  const QString title = QStringLiteral("Export");
  // 30 s at 2160p, so that it runs long enough.
  const auto start_long_export = [&] {
    ASSERT_NO_FATAL_FAILURE(export_to(editor, out));
    choose(editor, QStringLiteral("resolution_dropdown"), QStringLiteral("2160p (4K)"));
    click_slot(editor, QStringLiteral("ExportStartButton"));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.exporting")));
  };
  ASSERT_NO_FATAL_FAILURE(start_long_export());

  // Keep Exporting: the project and its export stay, and the window still
  // minimises from its own button.
  x11::close(*editor.window());
  QMessageBox* box = await_question(editor, title);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), QStringLiteral("An export is running. Cancel it?"));
  press(box, QStringLiteral("Keep Exporting"));
  ASSERT_TRUE(wait_until([&] { return questions(title).empty(); }));
  EXPECT_FALSE(editor.eval(QStringLiteral("AppState.show_home")).toBool());
  EXPECT_TRUE(editor.eval(QStringLiteral("ExportState.exporting && AppState.export_dialog_open")).toBool());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  x11::click_at(editor.window()->mapToGlobal(Editor::centre(editor.await_item(QStringLiteral("TopBarMinimizeButton")))));
  ASSERT_TRUE(wait_until([&] { return editor.window()->visibility() == QWindow::Minimized; }));
  x11::activate(*editor.window());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));

  // Cancel Export, then Don't Save: the start screen, the export stopped
  // and nothing of it written.
  x11::close(*editor.window());
  box = await_question(editor, title);
  ASSERT_NE(box, nullptr);
  press(box, QStringLiteral("Cancel Export"));
  box = await_question(editor, QStringLiteral("Unsaved changes"));
  ASSERT_NE(box, nullptr);
  press(box, QStringLiteral("Don't Save"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("AppState.show_home")));
  EXPECT_FALSE(layer_open(editor, "ExportDialogLayer"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!ExportState.exporting"), std::chrono::seconds(60)));
  EXPECT_EQ(editor.eval(QStringLiteral("ExportState.status_text")).toString(), QStringLiteral("Export cancelled"));
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace tarvane::e2e
