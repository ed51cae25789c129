// Adding markers in the window as a person marks an interview: M and the
// toolbar's Marker button at the playhead, pressed again where a marker is
// already, then a frame on, and each marker taken back with Ctrl+Z.

#include <gtest/gtest.h>

#include <string>

#include "editor_driver.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

std::string marker_ticks(Editor& editor) {
  return editor
      .eval(QStringLiteral("EditorState.project.timeline.markers.map(m => m.tick).join(',')"))
      .toString()
      .toStdString();
}

TEST(MarkerAdd, ASecondPressWhereAMarkerIsMakesNoSecondMarker) {
  TempHome home("marker-add");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(workers::testing::media().video));
  editor.key(Qt::Key_Escape);  // the dropped clip's selection: Right steps the playhead
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead === 0")));

  // Pressed before the first marker comes back, and once it shows.
  editor.key(Qt::Key_M);
  editor.key(Qt::Key_M);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length >= 1")));
  editor.click(editor.await_item(QStringLiteral("marker_button")));
  editor.key(Qt::Key_M);

  // A frame on, M makes a marker; once it shows, every press before it has
  // been answered.
  editor.key(Qt::Key_Right);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead === 1")));
  editor.key(Qt::Key_M);
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("EditorState.project.timeline.markers.some(m => m.tick === 1)")));
  EXPECT_EQ(marker_ticks(editor), "0,1");

  // The presses that made nothing left no step to undo.
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1")));
  EXPECT_EQ(marker_ticks(editor), "0");
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 0")));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.tracks.count")).toInt(), 1);
}

}  // namespace
}  // namespace tarvane::e2e
