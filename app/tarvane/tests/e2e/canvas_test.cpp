// The player's canvas as a person edits on it: a shape size typed in the
// inspector or reset there reaches the picture at once, a shape and a title
// are picked and outlined by what they draw (so the video beside a title can
// still be picked), Fit scales a shape to the canvas, and arrow presses
// nudge it however fast they come.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QTest>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// The id of the first clip of kind `kind` once the timeline shows one.
QString clip_of_kind(Editor& editor, const QString& kind) {
  const QString find = QStringLiteral(
      "(function() { const t = EditorState.project.timeline.tracks;"
      " for (let i = 0; i < t.count; ++i) for (let j = 0; j < t.get(i).clips.count; ++j)"
      "  if (t.get(i).clips.get(j).kind === '%1') return t.get(i).clips.get(j).id; return '' })()")
                           .arg(kind);
  QString id;
  (void)wait_until([&] { return !(id = editor.eval(find).toString()).isEmpty(); });
  return id;
}

// A click on the player's canvas at a fraction of the shown frame.
void click_canvas(Editor& editor, double fx, double fy) {
  QQuickItem* frame = editor.await_item(QStringLiteral("frame_image"));
  QQuickItem* area = editor.await_item(QStringLiteral("canvas_area"));
  ASSERT_TRUE(frame != nullptr && area != nullptr);
  editor.click(area, frame->mapToItem(area, QPointF(fx * frame->width(), fy * frame->height())));
}

// The share of the frame's width that bright pixels span on its middle row.
double bright_span(Editor& editor) {
  auto* view = qobject_cast<globals::FrameView*>(editor.item(QStringLiteral("frame_image")));
  if (view == nullptr || view->frame().isNull()) return -1;
  const QImage frame = view->frame().convertToFormat(QImage::Format_RGBA8888);
  int first = -1;
  int last = -1;
  for (int x = 0; x < frame.width(); ++x) {
    if (QColor(frame.pixel(x, frame.height() / 2)).lightness() > 128) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return first < 0 ? 0.0 : static_cast<double>(last - first + 1) / frame.width();
}

// The player's selection outline, as a share of the shown frame's width.
double outline_span(Editor& editor) {
  QQuickItem* player = of_class(editor, "PreviewPlayer");
  QQuickItem* frame = editor.item(QStringLiteral("frame_image"));
  if (player == nullptr || frame == nullptr) return -1;
  if (!editor.eval(QStringLiteral("selection_box.valid"), player).toBool()) return -1;
  const double x0 = editor.eval(QStringLiteral("selection_box.x0"), player).toDouble();
  const double x2 = editor.eval(QStringLiteral("selection_box.x2"), player).toDouble();
  return std::abs(x2 - x0) / frame->width();
}

TEST(Canvas, ATypedOrResetShapeSizeReachesThePlayerAndFitScalesTheShape) {
  TempHome home("canvas-shape");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());

  drop_from_library(editor, QStringLiteral("Stickers"), QStringLiteral("Rectangle"), QPointF(40, 30));
  const QString rect = clip_of_kind(editor, QStringLiteral("rect"));
  ASSERT_FALSE(rect.isEmpty());
  const QString shape = clip_expr(rect);
  select_on_timeline(editor, rect);
  seek(editor, editor.eval(shape + QStringLiteral(".start")).toInt() + 10);

  const double canvas_w = editor.eval(QStringLiteral("EditorState.project.timeline.canvas_width")).toDouble();
  const double canvas_h = editor.eval(QStringLiteral("EditorState.project.timeline.canvas_height")).toDouble();
  ASSERT_GT(canvas_w, 0);
  // The share of the frame's width a shape `width` reference pixels wide spans.
  const auto share = [&](double width) { return width * canvas_h / 1080.0 / canvas_w; };
  const double start_width = editor.eval(shape + QStringLiteral(".shape_width")).toDouble();
  double span = -1;
  ASSERT_TRUE(wait_until([&] { return std::abs((span = bright_span(editor)) - share(start_width)) < 0.01; }))
      << span << " for " << start_width;

  // A typed width: the player shows it without the playhead moving.
  QQuickItem* width_row = editor.await_item(QStringLiteral("ShapeWidthRow"));
  ASSERT_NE(width_row, nullptr);
  enter_value(editor, width_row, QStringLiteral("600"));
  ASSERT_TRUE(editor.wait_for(shape + QStringLiteral(".shape_width === 600")));
  ASSERT_TRUE(wait_until([&] { return std::abs((span = bright_span(editor)) - share(600)) < 0.01; }))
      << span << " for 600";
  // The outline is the shape's, not the canvas's.
  double outline = -1;
  EXPECT_TRUE(wait_until([&] { return std::abs((outline = outline_span(editor)) - share(600)) < 0.01; }))
      << outline;

  // The label's double click resets the width; the player follows.
  QQuickItem* caption = editor.item(QStringLiteral("caption_area"), width_row);
  ASSERT_NE(caption, nullptr);
  editor.settle();
  QTest::mouseDClick(editor.window(), Qt::LeftButton, Qt::NoModifier, Editor::centre(caption).toPoint());
  const double reset = editor.eval(QStringLiteral("item.reset_value"), width_row).toDouble();
  ASSERT_GT(reset, 0);
  ASSERT_TRUE(editor.wait_for(shape + QStringLiteral(".shape_width === %1").arg(reset)));
  ASSERT_TRUE(wait_until([&] { return std::abs((span = bright_span(editor)) - share(reset)) < 0.01; }))
      << span << " for " << reset;

  // A click on empty canvas far from the shape leaves it unselected.
  click_canvas(editor, 0.08, 0.1);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clip === ''")));
  click_canvas(editor, 0.5, 0.5);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clip === '%1'").arg(rect)));

  // Fit scales the shape until its longer side meets the canvas.
  QQuickItem* section = of_class(editor, "TransformSection");
  ASSERT_NE(section, nullptr);
  QQuickItem* fit = editor.item(QStringLiteral("fit_button"), section);
  ASSERT_NE(fit, nullptr);
  const double shape_w = reset * canvas_h / 1080.0;
  const double shape_h = editor.eval(shape + QStringLiteral(".shape_height")).toDouble() * canvas_h / 1080.0;
  const double fitted = std::min(canvas_w / shape_w, canvas_h / shape_h);
  editor.click(fit);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("Math.abs(%1.scale - %2) < 0.01").arg(shape).arg(fitted)))
      << editor.eval(shape + QStringLiteral(".scale")).toDouble() << " for " << fitted;
  ASSERT_TRUE(wait_until([&] { return std::abs((span = bright_span(editor)) - shape_w * fitted / canvas_w) < 0.01; }))
      << span;
}

// Twenty arrow presses sent in a row, without waiting for the preview to
// answer any of them, each move the selected shape a canvas pixel (ten with
// Shift) from where the press before left it, and Ctrl+Z then takes back
// the last press alone.
TEST(Canvas, ArrowPressesOutrunningThePreviewEachNudgeTheShape) {
  TempHome home("canvas-nudge");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  drop_from_library(editor, QStringLiteral("Stickers"), QStringLiteral("Rectangle"),
                    QPointF(40, 30));
  const QString rect = clip_of_kind(editor, QStringLiteral("rect"));
  ASSERT_FALSE(rect.isEmpty());
  const QString x_of = clip_expr(rect) + QStringLiteral(".position_x");
  select_on_timeline(editor, rect);
  seek(editor, editor.eval(clip_expr(rect) + QStringLiteral(".start")).toInt() + 10);
  const double canvas_w =
      editor.eval(QStringLiteral("EditorState.project.timeline.canvas_width")).toDouble();
  ASSERT_GT(canvas_w, 0);

  struct Burst {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    double pixels;  // a press's step
  };
  const Burst bursts[] = {
      {"Right", Qt::Key_Right, Qt::NoModifier, 1},
      {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier, 10},
      {"Left", Qt::Key_Left, Qt::NoModifier, -1},
  };
  constexpr int kPresses = 20;
  const auto at = [&](double x) {
    return QStringLiteral("Math.abs(%1 - %2) < 1e-6").arg(x_of).arg(x, 0, 'g', 17);
  };
  for (const Burst& b : bursts) {
    SCOPED_TRACE(b.name);
    editor.settle();
    const double start = editor.eval(x_of).toDouble();
    for (int i = 0; i < kPresses; ++i) QTest::keyClick(editor.window(), b.key, b.modifiers);
    const double step = b.pixels / canvas_w;
    EXPECT_TRUE(editor.wait_for(at(start + kPresses * step)))
        << "moved " << (editor.eval(x_of).toDouble() - start) * canvas_w << " px";
    editor.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editor.wait_for(at(start + (kPresses - 1) * step)))
        << "after Ctrl+Z moved " << (editor.eval(x_of).toDouble() - start) * canvas_w << " px";
  }
}

TEST(Canvas, TheVideoBesideATitleIsPickedOnThePlayer) {
  TempHome home("canvas-title");
  const fs::path clip = home.path() / "street.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i testsrc=size=320x180:rate=30:duration=2 -pix_fmt yuv420p " +
                                           clip.string()));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(clip));
  QString video;
  ASSERT_TRUE(wait_until([&] {
    video = editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id")).toString();
    return !video.isEmpty();
  }));

  // The title on a track of its own above the video.
  drop_from_library(editor, QStringLiteral("Text"), QStringLiteral("Default text"), QPointF(4, 30));
  const QString title = clip_of_kind(editor, QStringLiteral("text"));
  ASSERT_FALSE(title.isEmpty());
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
  select_on_timeline(editor, title);
  seek(editor, editor.eval(clip_expr(title) + QStringLiteral(".start")).toInt() + 10);

  // The title's outline hugs its caption: far narrower than the frame.
  double outline = -1;
  ASSERT_TRUE(wait_until([&] { return (outline = outline_span(editor)) > 0.02 && outline < 0.6; })) << outline;
  QQuickItem* player = of_class(editor, "PreviewPlayer");
  QQuickItem* frame = editor.item(QStringLiteral("frame_image"));
  QQuickItem* viewport = editor.item(QStringLiteral("viewport"));
  ASSERT_TRUE(player != nullptr && frame != nullptr && viewport != nullptr);
  // The outline is drawn in the viewport's coordinates.
  const auto box_at = [&](const char* field) {
    return editor.eval(QStringLiteral("selection_box.%1").arg(QLatin1String(field)), player).toDouble();
  };
  // A point on the caption, clear of the video's pivot at the frame's centre.
  const QPointF on_caption = viewport->mapToItem(
      frame, QPointF((box_at("x0") + box_at("x2")) / 2 + 0.6 * std::abs(box_at("x2") - box_at("x0")) / 2,
                     (box_at("y0") + box_at("y2")) / 2));

  // A click on the video far from the caption picks the video ...
  click_canvas(editor, 0.1, 0.12);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clip === '%1'").arg(video)))
      << editor.eval(QStringLiteral("TimelineState.selected_clip")).toString().toStdString();
  // ... and one on the caption picks the title again.
  click_canvas(editor, on_caption.x() / frame->width(), on_caption.y() / frame->height());
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clip === '%1'").arg(title)));
}

}  // namespace
}  // namespace tarvane::e2e
