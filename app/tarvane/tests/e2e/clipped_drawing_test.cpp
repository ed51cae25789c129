// What scrolls under a clipping parent is drawn inside it only, under Qt
// Quick's software renderer (run with QT_QUICK_BACKEND=software, the renderer
// of a machine without a GPU) as with a GPU: scrolling the inspector or the
// timeline changes nothing of the window outside the part that scrolled.
// Before, the shapes of what scrolled wholly out of view (the keyframe
// arrows and diamonds of the inspector's rows, the ruler's playhead tip) were
// still painted, with no clip, over the title bar, the panels around and the
// track headers.

#include <gtest/gtest.h>

#include <QQmlProperty>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

// The window's picture with `keep` (in window coordinates) painted over in
// one colour: what must not change when only that part scrolls.
QImage outside(Editor& editor, const QRectF& keep) {
  QImage whole = editor.window()->grabWindow().convertToFormat(QImage::Format_RGB32);
  const qreal scale = static_cast<qreal>(whole.width()) / editor.window()->width();
  const QRect area = QRectF(keep.topLeft() * scale, keep.size() * scale).toAlignedRect();
  for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), whole.height() - 1); ++y) {
    auto* line = reinterpret_cast<QRgb*>(whole.scanLine(y));
    for (int x = std::max(area.left(), 0); x <= std::min(area.right(), whole.width() - 1); ++x) line[x] = 0xff00ff00;
  }
  return whole;
}

// How many pixels differ, and the first of them.
std::pair<int, QPoint> differences(const QImage& a, const QImage& b) {
  int count = 0;
  QPoint first(-1, -1);
  for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (count++ == 0) first = QPoint(x, y);
    }
  }
  return {count, first};
}

QRectF scene_rect(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

class ClippedDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor_.started());
    ASSERT_TRUE(editor_.new_project_with_clip(workers::testing::media().video));
    const QString clip = QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0)");
    ASSERT_TRUE(editor_.wait_for(clip + QStringLiteral(" !== undefined")));
    clip_id_ = editor_.eval(clip + QStringLiteral(".id")).toString();
    // The player's picture and the strips in place, which the scrolls leave as they are.
    auto* player = qobject_cast<globals::FrameView*>(editor_.await_item(QStringLiteral("frame_image")));
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(wait_until([&] { return shows_picture(player->frame()); }));
    ASSERT_TRUE(wait_until([&] { return shows_picture(first_strip_tile(editor_, QStringLiteral("ClipFilmstrip"))); }));
    // The file's shot scan done: its row over the media tile goes when it ends,
    // which on a busy machine can fall between the two pictures compared.
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("AnalysisJobs.jobs.count === 0")));
    editor_.settle();
  }

  TempHome home_{"clipped-drawing"};
  Editor editor_;
  QString clip_id_;
};

TEST_F(ClippedDrawing, InspectorRowsScrolledOutOfViewAreNotDrawnAroundIt) {
  select_on_timeline(editor_, clip_id_, QPointF(10, 10));
  QQuickItem* view = editor_.await_item(QStringLiteral("scroll_view"));
  ASSERT_NE(view, nullptr);
  auto* flickable = qvariant_cast<QQuickItem*>(view->property("flickable"));
  ASSERT_NE(flickable, nullptr);
  // Rows with keyframe buttons, enough of them to leave the view both ways.
  ASSERT_FALSE(editor_.items(QStringLiteral("arrow"), view).empty());
  const double range = flickable->property("contentHeight").toDouble() - flickable->height();
  ASSERT_GT(range, 100.0) << "the inspector does not scroll";
  const QRectF inspector = scene_rect(view);

  const QImage before = outside(editor_, inspector);
  for (const double y : {range / 2, range}) {
    QQmlProperty::write(flickable, QStringLiteral("contentY"), y);
    editor_.settle();
    const auto [count, first] = differences(before, outside(editor_, inspector));
    EXPECT_EQ(count, 0) << "scrolled to " << y << ": " << count
                        << " pixels outside the inspector changed, the first at " << first.x() << ","
                        << first.y() << " (the inspector spans " << inspector.x() << ".." << inspector.right()
                        << " by " << inspector.y() << ".." << inspector.bottom() << ")";
  }
}

TEST_F(ClippedDrawing, APlayheadScrolledOutOfTheLanesIsNotDrawnOverTheTrackHeaders) {
  QQuickItem* ruler = editor_.await_item(QStringLiteral("ruler_host"));
  ASSERT_NE(ruler, nullptr);
  // Zoomed in far enough that the lanes scroll.
  (void)editor_.eval(QStringLiteral("TimelineState.zoom = 40"));
  editor_.settle();
  const QRectF lanes = scene_rect(ruler);
  // Everything but the ruler and the lanes under it, which the scroll moves.
  const QRectF moving(lanes.x(), lanes.y(), lanes.width(), editor_.window()->height() - lanes.y());
  const QImage before = outside(editor_, moving);
  // The playhead, at the start, 40 px to the left of the lanes' edge, over the headers.
  (void)editor_.eval(QStringLiteral("TimelineInteraction.scroll_x = -40"));
  editor_.settle();
  ASSERT_LT(editor_.eval(QStringLiteral("TimelineInteraction.scroll_x")).toDouble(), -30.0)
      << "the lanes do not scroll";
  const auto [count, first] = differences(before, outside(editor_, moving));
  EXPECT_EQ(count, 0) << count << " pixels outside the lanes changed, the first at " << first.x() << ","
                      << first.y() << " (the ruler starts at " << lanes.x() << "," << lanes.y() << ")";
}

}  // namespace
}  // namespace tarvane::e2e
