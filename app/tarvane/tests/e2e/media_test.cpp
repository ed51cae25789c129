// Media in the real editor: a video, a sound and a still imported with the
// library's Import button show their pictures in the library; on the
// timeline the video shows its filmstrip and the sound its waveform; the
// player shows the frame under the playhead; Space plays and pauses.

#include <gtest/gtest.h>

#include "editor_driver.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// Waits until the named picture (an Image, or a Loader holding one) under
// `root` has loaded and the window shows a picture over it.
::testing::AssertionResult shows_loaded_picture(Editor& editor, QQuickItem* root, const QString& name) {
  QQuickItem* image = nullptr;
  const bool loaded = wait_until([&] {
    QQuickItem* found = editor.item(name, root);
    if (found != nullptr && !found->childItems().isEmpty() && found->property("status").isNull()) {
      found = found->childItems().front();  // a Loader's picture
    }
    image = found;
    return image != nullptr && image->property("status").toInt() == 1 && image->width() > 0;
  });
  if (!loaded) return ::testing::AssertionFailure() << name.toStdString() << " never loaded";
  QImage shown;
  if (!wait_until([&] { return shows_picture(shown = editor.grab(image)); })) {
    return ::testing::AssertionFailure() << name.toStdString() << " shows a plain face " << shown.width() << "x"
                                         << shown.height();
  }
  return ::testing::AssertionSuccess();
}

// The timeline clip whose body holds the loader `part` (a filmstrip or a waveform).
QQuickItem* clip_with_part(Editor& editor, const QString& part) {
  QQuickItem* found = nullptr;
  (void)wait_until([&] {
    const auto parts = editor.items(part);
    found = parts.empty() ? nullptr : parts.front();
    return found != nullptr;
  });
  return found;
}

TEST(Media, ImportedMediaShowPicturesAndTheVideoPlaysFromTheTimeline) {
  TempHome home("media");
  const fs::path video = home.path() / "walk.mp4";
  const fs::path sound = home.path() / "tone.wav";
  const fs::path still = home.path() / "still.png";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i testsrc=size=320x180:rate=24:duration=4 -pix_fmt yuv420p " +
                                           video.string()));
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i sine=frequency=440:duration=4 " + sound.string()));
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i testsrc=size=320x240 -frames:v 1 " + still.string()));

  Editor editor;
  ASSERT_TRUE(editor.started());
  editor.click(editor.await_item(QStringLiteral("new_project_card")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home")));

  // One Import click per file, as the dialog picks one file at a time.
  int imported = 0;
  for (const fs::path& file : {video, sound, still}) {
    editor.file_answers.push_back(QString::fromStdString(file.string()));
    editor.click(editor.await_item(QStringLiteral("import_button")));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === %1").arg(++imported)))
        << file.string();
  }

  // The Media tab shows every item's thumbnail.
  ASSERT_TRUE(wait_until([&] { return editor.items(QStringLiteral("media_tile")).size() == 3; }));
  QQuickItem* tile = nullptr;
  for (QQuickItem* t : editor.items(QStringLiteral("media_tile"))) {
    const QObject* entry = t->property("item").value<QObject*>();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(shows_loaded_picture(editor, t, QStringLiteral("thumbnail"))) << entry->property("name").toString().toStdString();
    if (entry->property("name").toString() == QStringLiteral("walk")) tile = t;
  }
  ASSERT_NE(tile, nullptr);

  // The video's tile dragged onto the lanes makes a clip with a filmstrip.
  QQuickItem* lanes = editor.await_item(QStringLiteral("lanes_area"));
  ASSERT_NE(lanes, nullptr);
  editor.drag(Editor::centre(tile), lanes->mapToScene(QPointF(120, 30)));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 1")));
  QQuickItem* filmstrip = clip_with_part(editor, QStringLiteral("ClipFilmstrip"));
  ASSERT_NE(filmstrip, nullptr) << "the video clip shows no filmstrip";
  EXPECT_TRUE(shows_loaded_picture(editor, filmstrip, QStringLiteral("picture")));

  // The sound, from the Audio category, lands on a track of its own with a waveform.
  editor.click(editor.await_text(QStringLiteral("Audio")));
  QQuickItem* sound_tile = editor.await_item(QStringLiteral("media_tile"));
  ASSERT_NE(sound_tile, nullptr);
  EXPECT_TRUE(shows_loaded_picture(editor, sound_tile, QStringLiteral("thumbnail")));
  editor.drag(Editor::centre(sound_tile), lanes->mapToScene(QPointF(120, 150)));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
  QQuickItem* waveform = clip_with_part(editor, QStringLiteral("ClipWaveform"));
  ASSERT_NE(waveform, nullptr) << "the sound clip shows no waveform";
  EXPECT_TRUE(shows_loaded_picture(editor, waveform, QStringLiteral("picture")));

  // A press on the ruler over the video clip moves the playhead into it;
  // the player draws that frame.
  QQuickItem* ruler = editor.await_item(QStringLiteral("seek_area"));
  ASSERT_NE(ruler, nullptr);
  const QPointF over_clip = ruler->mapFromScene(Editor::centre(filmstrip));
  editor.click(ruler, QPointF(over_clip.x(), ruler->height() / 2));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead > 0")));
  auto* player = qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(wait_until([&] { return mean_brightness(player->frame()) > 40; }))
      << "the player shows no picture at the playhead: brightness " << mean_brightness(player->frame());
  EXPECT_TRUE(shows_picture(editor.grab(player)));

  // Space plays: the playhead runs on; Space again stops it where it is.
  const int from = editor.eval(QStringLiteral("TimelineState.playhead")).toInt();
  editor.key(Qt::Key_Space);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playing && TimelineState.playhead > %1").arg(from)));
  editor.key(Qt::Key_Space);
  ASSERT_FALSE(editor.eval(QStringLiteral("TimelineState.playing")).toBool());
  const int paused_at = editor.eval(QStringLiteral("TimelineState.playhead")).toInt();
  EXPECT_FALSE(wait_until([&] { return editor.eval(QStringLiteral("TimelineState.playhead")).toInt() != paused_at; },
                          std::chrono::milliseconds(300)))
      << "the playhead moved on after the pause";
}

}  // namespace
}  // namespace tarvane::e2e
