// The export without a window against the Export dialog's: a project saved
// from the window is exported by the dialog and by `tarvane --export` with
// the same choices, and the two movies hold the same pictures and sound,
// frame for frame (the ffmpeg tool's framemd5 of both streams).

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

std::string frame_hashes(const fs::path& movie) {
  std::istringstream all(output_of("ffmpeg -v error -nostdin -i '" + movie.string() + "' -map 0 -f framemd5 -"));
  std::string out;
  for (std::string line; std::getline(all, line);)
    if (!line.starts_with('#')) out += line + "\n";
  return out;
}

TEST(ExportDialog, TheCommandLineWritesTheDialogsMovieFrameForFrame) {
  TempHome home("command-line-export");
  const fs::path clip = home.path() / "clip.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc2=size=320x180:rate=24:duration=4 -f lavfi -i sine=frequency=330:duration=4 "
      "-pix_fmt yuv420p -c:a aac -shortest " + clip.string()));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(clip));
  const fs::path project = home.path() / "trip.tarvane";
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));

  const fs::path from_dialog = home.path() / "dialog.mp4";
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  editor.file_answers.push_back(QString::fromStdString(from_dialog.string()));
  editor.click(editor.await_item(QStringLiteral("browse_button")));
  choose(editor, QStringLiteral("resolution_dropdown"), QStringLiteral("480p"));
  choose(editor, QStringLiteral("frame_rate_dropdown"), QStringLiteral("30 fps"));
  choose(editor, QStringLiteral("quality_dropdown"), QStringLiteral("Medium (CRF 23)"));
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.export_done || ExportState.export_failed"),
                              std::chrono::seconds(120)));
  ASSERT_TRUE(editor.eval(QStringLiteral("ExportState.export_done")).toBool())
      << editor.eval(QStringLiteral("ExportState.status_text")).toString().toStdString();

  const fs::path from_command_line = home.path() / "command-line.mp4";
  const std::string said = output_of("env -u DISPLAY QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 '" +
                                     std::string(TARVANE_EXECUTABLE) + "' --export '" + project.string() +
                                     "' --output '" + from_command_line.string() +
                                     "' --resolution 480p --fps 30 --quality medium 2>&1");
  EXPECT_NE(said.find("Saved 852×480, 120 frames to " + from_command_line.string()), std::string::npos) << said;
  const std::string dialog_frames = frame_hashes(from_dialog);
  ASSERT_FALSE(dialog_frames.empty());
  EXPECT_EQ(frame_hashes(from_command_line), dialog_frames);
}

}  // namespace
}  // namespace tarvane::e2e
