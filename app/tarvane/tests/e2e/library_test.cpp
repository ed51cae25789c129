// The library in the real editor: a project started from the start screen's
// card, a clip made with ffmpeg imported with the library's Import button,
// its tile dragged onto the timeline, and a shape tile of the Stickers
// category dropped the same way; sound files imported in a row, whose tiles
// show their waveforms in the Media and the Audio tab.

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

}  // namespace
}  // namespace tarvane::e2e
