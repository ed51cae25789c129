// A long timeline in the real window: Fit shows the whole of it, with the
// ruler's labels to its end, and zooms in from there; at a far zoom the clips
// too narrow for elements of their own are drawn by their lane, and a click,
// a drag and a marquee still reach the clip under the pointer.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "editor_driver.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// Solid clips of kLength frames every kPitch frames on one track.
constexpr int kClips = 400;
constexpr std::int64_t kLength = 160;
constexpr std::int64_t kPitch = 240;

fs::path write_long_project(const fs::path& folder) {
  const models::Rational rate{30, 1};
  models::Project p = models::Project::new_("long", rate);
  const models::TrackId track =
      p.timeline.add_track(models::Track::new_(models::TrackKind::Sticker, "S1"));
  for (int i = 0; i < kClips; ++i) {
    const models::TimeRange range{{i * kPitch, rate}, {kLength, rate}};
    const auto added = p.add_generated(track, models::Generator::SolidColor{}, range);
    EXPECT_TRUE(added.has_value()) << added.error().message();
  }
  const fs::path file = folder / "long.tarvane";
  EXPECT_TRUE(models::persist::write_project(p, file).has_value());
  return file;
}

class LongTimeline : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor_.started());
    editor_.file_answers.push_back(
        QString::fromStdString(write_long_project(home_.path()).string()));
    (void)editor_.eval(QStringLiteral("EditorState.open_project()"));
    ASSERT_TRUE(editor_.wait_for(
        QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === 1"
                       " && EditorState.project.timeline.tracks.get(0).clips.count === %1")
            .arg(kClips)));
    (void)editor_.eval(
        QStringLiteral("TimelineState.snapping = false; TimelineState.magnet = false"));
  }

  // 0.05 px per frame from the start, where each clip is 8 px wide and most
  // of the timeline is out of view.
  void zoom_far() {
    (void)editor_.eval(QStringLiteral("EditorCommands.zoom_to(0.05)"));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("Math.abs(TimelineState.zoom - 0.05) < 1e-6")))
        << "zoom " << num(QStringLiteral("TimelineState.zoom"));
    editor_.settle();
    zoom_ = editor_.eval(QStringLiteral("TimelineState.zoom")).toDouble();
    scroll_x_ = editor_.eval(QStringLiteral("TimelineInteraction.scroll_x")).toDouble();
  }

  // The ruler's labels a person sees, left to right.
  std::vector<std::string> ruler_labels() {
    editor_.settle();
    std::vector<std::pair<double, std::string>> seen;
    const double width = num(QStringLiteral("TimelineInteraction.viewport_width"));
    for (QQuickItem* loader : editor_.items(QStringLiteral("major_label"))) {
      auto* label = qvariant_cast<QQuickItem*>(loader->property("item"));
      const double x = loader->parentItem()->x();
      if (label != nullptr && loader->isVisible() && x >= 0 && x <= width)
        seen.emplace_back(x, label->property("text").toString().toStdString());
    }
    std::sort(seen.begin(), seen.end());
    std::vector<std::string> out;
    for (const auto& [x, text] : seen) out.push_back(text);
    return out;
  }

  double num(const QString& expression) { return editor_.eval(expression).toDouble(); }
  QString text(const QString& expression) { return editor_.eval(expression).toString(); }

  // The lane's clip band in the window at x, and the x of a frame there.
  QPointF at_x(double x) {
    QQuickItem* lanes = editor_.await_item(QStringLiteral("lanes_area"));
    return lanes->mapToScene(QPointF(x, 68 + 30));
  }
  double x_of(double frame) const { return frame * zoom_ + scroll_x_; }

  // A whole pixel of the lanes well inside clip `i` (its span shrunk by a
  // pixel each side), or inside the gap after it.
  std::optional<double> pixel_in(int i, bool gap) const {
    const double from = x_of(static_cast<double>(i * kPitch + (gap ? kLength : 0)));
    const double to = x_of(static_cast<double>(gap ? (i + 1) * kPitch : i * kPitch + kLength));
    const double x = std::ceil(from + 1);
    return x < to - 1 ? std::optional<double>(x) : std::nullopt;
  }

  QString clip_id(int i) {
    return text(
        QStringLiteral(
            "(function() { const c = EditorState.project.timeline.tracks.get(0).clips;"
            " for (let j = 0; j < c.count; ++j) if (c.get(j).start === %1) return c.get(j).id;"
            " return '' })()")
            .arg(i * kPitch));
  }

  // How many clip elements the lanes hold.
  int clip_elements() {
    editor_.settle();
    int found = 0;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
      if (QString::fromLatin1(item->metaObject()->className())
              .startsWith(QStringLiteral("TimelineClip_")))
        ++found;
      for (QQuickItem* child : item->childItems()) visit(child);
    };
    visit(editor_.window()->contentItem());
    return found;
  }

  TempHome home_{"long-timeline"};
  Editor editor_;
  double zoom_ = 0;
  double scroll_x_ = 0;
};

// Fit on the 53 minutes shows them all: the end within the lanes, which it
// nearly fills, every clip drawn by the lane and the ruler labelled every
// five minutes to the end. A zoom in from there, a scroll and Fit again work.
TEST_F(LongTimeline, FitShowsTheWholeTimelineAndZoomsInFromThere) {
  editor_.click(editor_.await_item(QStringLiteral("fit_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.zoom < 0.05")))
      << "zoom " << num(QStringLiteral("TimelineState.zoom"));
  editor_.settle();
  const double fit = num(QStringLiteral("TimelineState.zoom"));
  const double width = num(QStringLiteral("TimelineInteraction.viewport_width"));
  const double end = static_cast<double>((kClips - 1) * kPitch + kLength);
  EXPECT_LE(end * fit, width);
  EXPECT_GT(end * fit, 0.9 * width);
  EXPECT_EQ(num(QStringLiteral("TimelineInteraction.scroll_x")), 0);
  EXPECT_EQ(clip_elements(), 0);
  EXPECT_EQ(editor_.await_item(QStringLiteral("LaneClipBoxes"))->property("count").toInt(), kClips);
  const std::vector<std::string> labels = ruler_labels();
  ASSERT_GE(labels.size(), 11u);
  EXPECT_EQ(labels[0], "00:00");
  EXPECT_EQ(labels[1], "05:00");
  EXPECT_EQ(labels[10], "50:00");

  editor_.click(editor_.await_item(QStringLiteral("zoom_in_button")));
  ASSERT_TRUE(
      editor_.wait_for(QStringLiteral("TimelineState.zoom > %1").arg(fit * 1.5, 0, 'g', 17)));
  QQuickItem* lanes = editor_.await_item(QStringLiteral("lanes_area"));
  const QPoint middle = lanes->mapToScene(QPointF(width / 2, 68 + 30)).toPoint();
  QWheelEvent wheel(middle, editor_.window()->mapToGlobal(middle), QPoint(), QPoint(0, -240),
                    Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(editor_.window(), &wheel);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineInteraction.scroll_x < 0")));
  EXPECT_NE(ruler_labels(), labels);

  editor_.click(editor_.await_item(QStringLiteral("fit_button")));
  ASSERT_TRUE(editor_.wait_for(
      QStringLiteral(
          "Math.abs(TimelineState.zoom - %1) < 1e-9 && TimelineInteraction.scroll_x === 0")
          .arg(fit, 0, 'g', 17)));
}

// At a far zoom every clip is 8 px wide: none has an element, the lane draws
// those in view, and a click on one selects that one.
TEST_F(LongTimeline, AtAFarZoomTheLaneDrawsTheClipsAndAClickSelectsTheOneUnderIt) {
  ASSERT_NO_FATAL_FAILURE(zoom_far());
  ASSERT_LT(kLength * zoom_, 12.0) << "the clips are wide enough for elements";
  EXPECT_EQ(clip_elements(), 0);
  QQuickItem* boxes = editor_.await_item(QStringLiteral("LaneClipBoxes"));
  const int in_view =
      static_cast<int>(std::ceil(num(QStringLiteral("TimelineInteraction.viewport_width")) /
                                 (static_cast<double>(kPitch) * zoom_)));
  EXPECT_EQ(boxes->property("count").toInt(), in_view);
  for (const int i : {0, 37, in_view - 2}) {
    const std::optional<double> x = pixel_in(i, false);
    ASSERT_TRUE(x.has_value()) << "clip " << i << " has no whole pixel inside";
    QTest::mouseClick(editor_.window(), Qt::LeftButton, Qt::NoModifier, at_x(*x).toPoint());
    ASSERT_TRUE(
        editor_.wait_for(QStringLiteral("TimelineState.selected_clip === '%1'").arg(clip_id(i))))
        << "clip " << i;
  }
  EXPECT_EQ(clip_elements(), 0) << "a click left an element behind";
}

// A drag from a drawn clip moves it by what the pointer moved: past the
// clips two on and up into the band above the track, where a new track
// takes it (on its own track it would stop against its neighbour).
TEST_F(LongTimeline, AtAFarZoomADragMovesTheClipUnderIt) {
  ASSERT_NO_FATAL_FAILURE(zoom_far());
  const std::optional<double> x = pixel_in(100, false);
  ASSERT_TRUE(x.has_value());
  const QString id = clip_id(100);
  const double dx = std::round(x_of(102.0 * kPitch + kLength + 40) - x_of(100.0 * kPitch));
  editor_.drag(at_x(*x), at_x(*x + dx) - QPointF(0, 68));
  ASSERT_TRUE(editor_.wait_for(
      QStringLiteral("(function() { const c = EditorState.project.timeline.tracks.get(0).clips;"
                     " for (let j = 0; j < c.count; ++j) if (c.get(j).id === '%1') return "
                     "c.get(j).start !== %2;"
                     " return false })()")
          .arg(id)
          .arg(100 * kPitch)));
  const double moved =
      num(QStringLiteral("(function() { const c = EditorState.project.timeline.tracks.get(0).clips;"
                         " for (let j = 0; j < c.count; ++j) if (c.get(j).id === '%1')"
                         " return c.get(j).start })()")
              .arg(id));
  EXPECT_NEAR(moved, 100.0 * kPitch + dx / zoom_, 1 / zoom_);
}

// A marquee from the gap after a clip across the next two selects those two.
TEST_F(LongTimeline, AtAFarZoomAMarqueeFromAGapSelectsTheClipsItCrosses) {
  ASSERT_NO_FATAL_FAILURE(zoom_far());
  const std::optional<double> from = pixel_in(50, true);
  const std::optional<double> to = pixel_in(52, true);
  ASSERT_TRUE(from.has_value() && to.has_value());
  editor_.drag(at_x(*from), at_x(*to) + QPointF(0, 10));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  const QString selected =
      text(QStringLiteral("TimelineState.selected_clips.slice().sort().join(' ')"));
  QStringList expected{clip_id(51), clip_id(52)};
  expected.sort();
  EXPECT_EQ(selected, expected.join(QLatin1Char(' ')));
}

}  // namespace
}  // namespace tarvane::e2e
