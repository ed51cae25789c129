// Rows that share one keyframe, through the real window: Position X and Y
// keep one key for both coordinates, so a click on the X row's diamond
// lights the Y row's too, and the next click on either takes the key away.

#include <gtest/gtest.h>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// Whether the row's diamond is drawn filled: its centre is the keyframe gold.
bool lit(Editor& editor, const QString& row_name) {
  QQuickItem* row = editor.await_item(row_name);
  QQuickItem* diamond = row == nullptr ? nullptr : editor.item(QStringLiteral("diamond"), row);
  if (diamond == nullptr) {
    ADD_FAILURE() << "no keyframe diamond in " << row_name.toStdString();
    return false;
  }
  const QImage shown = editor.grab(diamond);
  const QColor c = shown.pixelColor(shown.width() / 2, shown.height() / 2);
  return c.red() > 180 && c.green() > 130 && c.green() < 190 && c.blue() < 60;
}

TEST(KeyframeRows, TheRowsOfOneKeyShowItLitTogetherAndTheOtherRowsClickTakesItAway) {
  TempHome home("keyframe-rows");
  const fs::path media = home.path() / "grey.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i color=c=gray:size=320x180:rate=30:duration=3 -pix_fmt yuv420p " + media.string()));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(media));
  const QString first_clip = QStringLiteral(
      "(function() { const t = EditorState.project.timeline.tracks;"
      " for (let i = 0; i < t.count; ++i) if (t.get(i).clips.count > 0) return t.get(i).clips.get(0).id;"
      " return '' })()");
  ASSERT_TRUE(editor.wait_for(first_clip + QStringLiteral(" !== ''")));
  const QString id = editor.eval(first_clip).toString();
  ASSERT_FALSE(id.isEmpty());
  const QString clip = clip_expr(id);
  select_on_timeline(editor, id);
  const QString x_row = QStringLiteral("position_x_row");
  const QString y_row = QStringLiteral("position_y_row");
  QQuickItem* row = editor.await_item(x_row);
  ASSERT_NE(row, nullptr);
  scroll_into_view(editor, row);
  seek(editor, 20);

  editor.click(editor.item(QStringLiteral("keyframe_toggle"), row));
  ASSERT_TRUE(editor.wait_for(clip + QStringLiteral(".kf_position.length === 1")));
  editor.settle();
  EXPECT_TRUE(lit(editor, x_row));
  EXPECT_TRUE(lit(editor, y_row));

  editor.click(editor.item(QStringLiteral("keyframe_toggle"), editor.await_item(y_row)));
  ASSERT_TRUE(editor.wait_for(clip + QStringLiteral(".kf_position.length === 0")));
  editor.settle();
  EXPECT_FALSE(lit(editor, x_row));
  EXPECT_FALSE(lit(editor, y_row));
}

}  // namespace
}  // namespace tarvane::e2e
