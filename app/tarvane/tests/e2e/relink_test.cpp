// Missing media: a source file moved away; reopening the project opens the
// relink dialog, which finds the file in the folder the user points at.

#include <gtest/gtest.h>

#include "editor_driver.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

TEST(RelinkScenario, ReopenedProjectFindsMovedMediaInAChosenFolder) {
  TempHome home("relink");
  const fs::path clip = home.path() / "footage" / "clip.mp4";
  const fs::path moved = home.path() / "archive" / "clip.mp4";
  fs::create_directories(clip.parent_path());
  fs::create_directories(moved.parent_path());
  fs::copy_file(workers::testing::media().video, clip);
  const fs::path project = home.path() / "trip.tarvane";
  {
    Editor editor;
    ASSERT_TRUE(editor.started());
    ASSERT_TRUE(editor.new_project_with_clip(clip));
    editor.file_answers.push_back(QString::fromStdString(project.string()));
    editor.key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  }
  fs::rename(clip, moved);

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.recent_projects.count === 1")));
  editor.click(editor.await_item(QStringLiteral("name_label")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 1")));
  QQuickItem* locate = editor.await_item(QStringLiteral("locate_folder_button"));
  ASSERT_NE(locate, nullptr) << "the relink dialog opens by itself";
  EXPECT_TRUE(editor.eval(QStringLiteral("EditorState.project.media.get(0).missing")).toBool());

  editor.file_answers.push_back(QString::fromStdString(moved.parent_path().string()));
  editor.click(locate);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 0")));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.media.get(0).path")).toString().toStdString(),
            moved.string());
  EXPECT_FALSE(editor.eval(QStringLiteral("EditorState.project.media.get(0).missing")).toBool());
  // With nothing missing any more the dialog has closed.
  EXPECT_TRUE(editor.wait_for(QStringLiteral("!AppState.relink_dialog_open")));
}

TEST(RelinkScenario, LaterLeavesTheMissingClipOutOfThePlayerAndDrawsTheRest) {
  TempHome home("relink-later");
  const fs::path clip = home.path() / "footage" / "clip.mp4";
  fs::create_directories(clip.parent_path());
  fs::copy_file(workers::testing::media().video, clip);
  const fs::path project = home.path() / "trip.tarvane";
  {
    // The video on the first track, a still on a track of its own.
    Editor editor;
    ASSERT_TRUE(editor.started());
    ASSERT_TRUE(editor.new_project_with_clip(clip));
    editor.file_answers.push_back(QString::fromStdString(workers::testing::media().image.string()));
    (void)editor.eval(QStringLiteral("EditorState.import_media()"));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
    (void)editor.eval(QStringLiteral(
        "EditorState.drop_media(EditorState.project.media.get(1).id, '', 0, 0, false)"));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
    editor.file_answers.push_back(QString::fromStdString(project.string()));
    editor.key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(
        QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  }
  fs::remove(clip);

  Editor editor;
  ASSERT_TRUE(editor.started());
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 1")));
  editor.click(editor.await_item(QStringLiteral("later_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.relink_dialog_open")));
  // The player draws the still; the missing video is left out, not the frame.
  auto* player =
      qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
  ASSERT_NE(player, nullptr);
  editor.key(Qt::Key_Right);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead === 1")));
  EXPECT_TRUE(wait_until([&] { return shows_picture(player->frame()); }))
      << "the player is blank: brightness " << mean_brightness(player->frame());
}

}  // namespace
}  // namespace tarvane::e2e
