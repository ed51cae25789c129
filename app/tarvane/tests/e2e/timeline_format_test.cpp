// The timeline's frame rate and canvas as a person meets them: the first
// video sets both, a later larger or rotated one is fitted into the canvas,
// and the canvas dialog shows the rate and changes it as one undo step.

#include <gtest/gtest.h>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

fs::path make_video(const fs::path& dir, const char* name, const char* size, int rate) {
  const fs::path path = dir / name;
  EXPECT_TRUE(workers::testing::run_ffmpeg(std::string("-f lavfi -i testsrc=size=") + size + ":rate=" +
                                           std::to_string(rate) + ":duration=2 -pix_fmt yuv420p " + path.string()));
  return path;
}

QString timeline_format(Editor& editor) {
  return editor
      .eval(QStringLiteral("(function() { const t = EditorState.project.timeline;"
                           " return t.fps_num + '/' + t.fps_den + ' ' + t.canvas_width + 'x' + t.canvas_height })()"))
      .toString();
}

// The [start, end) of every clip, by start.
QString clip_spans(Editor& editor) {
  return editor
      .eval(QStringLiteral(
          "(function() { const t = EditorState.project.timeline.tracks; let out = [];"
          " for (let i = 0; i < t.count; ++i) for (let j = 0; j < t.get(i).clips.count; ++j) {"
          "  const c = t.get(i).clips.get(j); out.push(c.start + '-' + (c.start + c.duration)) }"
          " return out.sort((a, b) => parseInt(a) - parseInt(b)).join(' ') })()"))
      .toString();
}

TEST(TimelineFormat, TheFirstVideoSetsItAndTheCanvasDialogChangesTheRate) {
  TempHome home("timeline-format");
  const fs::path screen = make_video(home.path(), "screen.mp4", "320x180", 60);
  const fs::path phone = make_video(home.path(), "phone.mp4", "360x640", 30);
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(screen));
  ASSERT_TRUE(wait_until([&] { return timeline_format(editor) == QStringLiteral("60/1 320x180"); }))
      << timeline_format(editor).toStdString();
  EXPECT_EQ(clip_spans(editor), QStringLiteral("0-120"));

  // A larger portrait clip after it is fitted into the canvas.
  editor.file_answers.push_back(QString::fromStdString(phone.string()));
  (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  (void)editor.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(1).id, '', 120, 0, false)"));
  ASSERT_TRUE(wait_until([&] { return clip_spans(editor).split(' ').size() == 2; })) << clip_spans(editor).toStdString();
  EXPECT_EQ(timeline_format(editor), QStringLiteral("60/1 320x180"));

  // The canvas dialog shows the rate, and a new one moves every clip and
  // the playhead (at 1 s) to their nearest frames; the view keeps its scale.
  (void)editor.eval(QStringLiteral("TimelineState.playhead = 60"));
  const double seconds_wide = editor.eval(QStringLiteral("TimelineState.zoom * 60")).toDouble();
  editor.click(editor.await_item(QStringLiteral("file_button")));
  editor.click(editor.await_text(QStringLiteral("Canvas Settings\u2026")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("AppState.canvas_dialog_open")));
  QQuickItem* rate = editor.await_item(QStringLiteral("frame_rate_dropdown"));
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(rate->property("current_value").toString(), QStringLiteral("60 fps"));
  const QString at_sixty = clip_spans(editor);
  choose(editor, QStringLiteral("frame_rate_dropdown"), QStringLiteral("30 fps"));
  ASSERT_TRUE(wait_until([&] { return timeline_format(editor) == QStringLiteral("30/1 320x180"); }))
      << timeline_format(editor).toStdString();
  EXPECT_EQ(clip_spans(editor), QStringLiteral("0-60 60-120"));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead === 30")))
      << editor.eval(QStringLiteral("TimelineState.playhead")).toInt();
  // A second of the timeline is as wide as before.
  EXPECT_NEAR(editor.eval(QStringLiteral("TimelineState.zoom * 30")).toDouble(), seconds_wide, 1e-3);
  editor.key(Qt::Key_Escape);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.canvas_dialog_open")));

  // One undo gives the 60 fps timeline back as it was.
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(wait_until([&] { return timeline_format(editor) == QStringLiteral("60/1 320x180"); }))
      << timeline_format(editor).toStdString();
  EXPECT_EQ(clip_spans(editor), at_sixty);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead === 60")));
}

}  // namespace
}  // namespace tarvane::e2e
