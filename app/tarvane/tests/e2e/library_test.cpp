// The library in the real editor: a project started from the start screen's
// card, a clip made with ffmpeg imported with the library's Import button,
// its tile dragged onto the timeline, and a shape tile of the Stickers
// category dropped the same way; sound files imported in a row, whose tiles
// show their waveforms in the Media and the Audio tab; a video with sound
// dragged onto an audio lane, which takes its sound there.

#include <gtest/gtest.h>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

TEST(Library, ImportsAClipAndDragsItsTileAndAShapeOntoTheTimeline) {
  TempHome home("library");
  const fs::path clip = home.path() / "beach.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i testsrc=size=320x180:rate=24:duration=4 -pix_fmt yuv420p " +
                                           clip.string()));

  Editor editor;
  ASSERT_TRUE(editor.started());
  QQuickItem* card = editor.await_item(QStringLiteral("new_project_card"));
  ASSERT_NE(card, nullptr);
  editor.click(card);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home")));

  editor.file_answers.push_back(QString::fromStdString(clip.string()));
  QQuickItem* import = editor.await_item(QStringLiteral("import_button"));
  ASSERT_NE(import, nullptr);
  editor.click(import);
  QQuickItem* tile = editor.await_item(QStringLiteral("media_tile"));
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.media.get(0).name")).toString(), QStringLiteral("beach"));

  QQuickItem* lanes = editor.await_item(QStringLiteral("lanes_area"));
  ASSERT_NE(lanes, nullptr);
  const QPointF into_lanes = lanes->mapToScene(QPointF(120, 30));
  editor.drag(Editor::centre(tile), into_lanes);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.get(0).uses === 1")))
      << "the media tile's drop made no clip";
  EXPECT_FALSE(editor.eval(QStringLiteral("AppState.drag_active")).toBool());

  // A shape from the Stickers category lands as a clip of its own.
  QQuickItem* stickers = editor.await_text(QStringLiteral("Stickers"));
  ASSERT_NE(stickers, nullptr);
  editor.click(stickers);
  QQuickItem* ellipse = editor.await_text(QStringLiteral("Ellipse"));
  ASSERT_NE(ellipse, nullptr);
  const int clips_before = editor.eval(QStringLiteral(
      "(function() { let n = 0; const t = EditorState.project.timeline.tracks;"
      " for (let i = 0; i < t.count; ++i) n += t.get(i).clips.count; return n })()")).toInt();
  editor.drag(Editor::centre(ellipse), lanes->mapToScene(QPointF(400, 30)));
  ASSERT_TRUE(editor.wait_for(QStringLiteral(
      "(function() { let n = 0; const t = EditorState.project.timeline.tracks;"
      " for (let i = 0; i < t.count; ++i) n += t.get(i).clips.count; return n })() === %1").arg(clips_before + 1)));
}

TEST(Library, EveryTileOfEveryTabShowsItsWaveformOnceItIsMade) {
  TempHome home("library-waveforms");
  const QStringList names{QStringLiteral("low"), QStringLiteral("high")};
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  for (const QString& name : names) {
    const fs::path sound = home.path() / (name.toStdString() + ".wav");
    ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i sine=frequency=" + std::string(name == "low" ? "220" : "880") +
                                             ":duration=3 -af volume=7 " + sound.string()));
    editor.file_answers.push_back(QString::fromStdString(sound.string()));
    (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  }
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.audio_media.count === 2")));
  for (const QString& name : names) {
    EXPECT_TRUE(wait_until([&] { return shows_picture(tile_thumbnail(editor, name)); }))
        << name.toStdString() << " has no waveform in the Media tab";
  }
  open_category(editor, QStringLiteral("Audio"));
  for (const QString& name : names) {
    EXPECT_TRUE(wait_until([&] { return shows_picture(tile_thumbnail(editor, name)); }))
        << name.toStdString() << " has no waveform in the Audio tab";
  }
}

// A video with sound dragged onto an audio lane leaves its sound there, where
// it is let go: one audio clip of the file, and nothing on a video track.
TEST(Library, AVideoDroppedOnAnAudioLanePutsItsSoundThereAtTheDropTime) {
  TempHome home("library-sound-drop");
  const fs::path walk = home.path() / "walk.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc=size=320x180:rate=24:duration=2 -f lavfi -i sine=frequency=440:duration=2 "
      "-pix_fmt yuv420p -shortest " + walk.string()));

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  // An audio lane, holding a sound from 0:00.
  editor.file_answers.push_back(QString::fromStdString(workers::testing::media().tone.string()));
  (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.audio_media.count === 1")));
  (void)editor.eval(QStringLiteral("EditorState.drop_media(EditorState.project.audio_media.get(0).id, '', 0, 0, false)"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 1")));
  editor.file_answers.push_back(QString::fromStdString(walk.string()));
  (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  const QString walk_id = editor.eval(QStringLiteral(
      "(function() { const m = EditorState.project.media;"
      " for (let i = 0; i < m.count; ++i) if (m.get(i).name === 'walk') return m.get(i).id })()")).toString();
  ASSERT_FALSE(walk_id.isEmpty());

  // Every track as its kind and its clips' media and starts.
  const QString layout = QStringLiteral(
      "(function() { const t = EditorState.project.timeline.tracks; const out = [];"
      " for (let i = 0; i < t.count; ++i) { const c = t.get(i).clips; const clips = [];"
      "  for (let j = 0; j < c.count; ++j) clips.push(c.get(j).media + '@' + c.get(j).start);"
      "  out.push(t.get(i).kind + ':' + clips.join(',')) }"
      " return out.join(' ') })()");
  const QString before = editor.eval(layout).toString();
  const QString tone_id = editor.eval(QStringLiteral("EditorState.project.audio_media.get(0).id")).toString();
  const QString sound_lane = QStringLiteral("1:%1@0").arg(tone_id);
  ASSERT_TRUE(before.split(QLatin1Char(' ')).contains(sound_lane)) << before.toStdString();
  QQuickItem* sound = clip_item(editor, editor.eval(QStringLiteral(
      "(function() { const t = EditorState.project.timeline.tracks;"
      " for (let i = 0; i < t.count; ++i) if (t.get(i).kind === 1) return t.get(i).clips.get(0).id })()")).toString());
  ASSERT_NE(sound, nullptr);

  // Let go over the audio lane at 5 s, far from any edge it could snap to.
  QQuickItem* lanes = editor.await_item(QStringLiteral("lanes_area"));
  ASSERT_NE(lanes, nullptr);
  const int frame = 120;
  const double x = editor.eval(QStringLiteral("TimelineInteraction.scroll_x + %1 * TimelineState.zoom").arg(frame))
                       .toDouble();
  QQuickItem* tile = media_tile(editor, QStringLiteral("walk"));
  ASSERT_NE(tile, nullptr);
  editor.drag(Editor::centre(tile), QPointF(lanes->mapToScene(QPointF(x, 0)).x(), Editor::centre(sound).y()));

  const QString after = before.split(QLatin1Char(' '))
                            .replaceInStrings(sound_lane, sound_lane + QStringLiteral(",%1@%2").arg(walk_id).arg(frame))
                            .join(QLatin1Char(' '));
  EXPECT_TRUE(editor.wait_for(layout + QStringLiteral(" === '%1'").arg(after)))
      << "wanted " << after.toStdString() << ", the tracks are " << editor.eval(layout).toString().toStdString();
  EXPECT_FALSE(editor.eval(QStringLiteral("AppState.drag_active")).toBool());
}

}  // namespace
}  // namespace tarvane::e2e
