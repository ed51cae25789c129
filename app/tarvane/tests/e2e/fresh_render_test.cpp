// What the timeline shows after a person's edits is what a fresh timeline
// of the same state shows: no trim grip, selection mark or piece of the
// playhead is left behind. After the steps, the window's timeline panel is
// compared with a new panel made over the same globals (the same project,
// selection, playhead, zoom and scroll), with the pointer where the last
// step left it and then away from both. Run at 100 % and, as its own test
// run, at 200 %.

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTest>
#include <functional>
#include <QWheelEvent>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "short_media.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr models::Rational kFreshRate{24, 1};

// Where two pictures of one size differ in a way a person sees: a stale
// piece is a block of 2 × 2 device pixels, or a line of 4 along a row or a
// column (a mark left one pixel thick), each changed by more than a third of
// the way between black and white (summed over the channels). `count` is the
// number of such pieces, `box` bounds them; `faint` counts every pixel that
// differs at all, which includes the software renderer's edges of shapes at
// fractions of a pixel, drawn a shade apart from one frame to the next.
struct PixelDifference {
  int count = 0;
  QRect box;
  int faint = 0;
};

PixelDifference compare_pictures(const QImage& a, const QImage& b) {
  PixelDifference d;
  if (a.size() != b.size()) return {a.width() * a.height(), a.rect(), 0};
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  const int width = x.width();
  std::vector<bool> strong(static_cast<std::size_t>(width * x.height()), false);
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < width; ++col) {
      if (p[col] == q[col]) continue;
      ++d.faint;
      const int change = std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                         std::abs(qBlue(p[col]) - qBlue(q[col]));
      strong[static_cast<std::size_t>(row * width + col)] = change > 255;
    }
  }
  const auto at = [&](int row, int col) { return strong[static_cast<std::size_t>(row * width + col)]; };
  const auto piece = [&](int row, int col, int rows, int cols) {
    for (int r = row; r < row + rows; ++r) {
      for (int c = col; c < col + cols; ++c) {
        if (r >= x.height() || c >= width || !at(r, c)) return;
      }
    }
    ++d.count;
    d.box = d.box.united(QRect(col, row, cols, rows));
  };
  for (int row = 0; row < x.height(); ++row) {
    for (int col = 0; col < width; ++col) {
      if (!at(row, col)) continue;
      piece(row, col, 2, 2);
      piece(row, col, 1, 4);
      piece(row, col, 4, 1);
    }
  }
  return d;
}

class FreshRender : public ::testing::Test {
 protected:
  // `pairs` one-second pictures with half a second between them on V1, each
  // linked to its sound on A1, and the other camera's picture on V2 a
  // quarter second after each: 3 × `pairs` clips; below them
  // `taken_sound_tracks` tracks whose sounds fill the first two seconds.
  void open_interview(int pairs, int taken_sound_tracks = 0) {
    ASSERT_TRUE(editor_.started());
    models::Project p = models::Project::new_("interview", kFreshRate);
    const auto a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
    const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    const auto v2 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V2"));
    // One flat colour, so that the strips' pictures show the same at any
    // scale and only the timeline's own drawing can differ.
    const auto media = add_one_second_file(p, home_.path() / "talk.mp4",
                                           "-f lavfi -i color=c=0x3060a0:size=160x90:rate=25:duration=1 -f lavfi -i "
                                           "sine=frequency=440:duration=1 -c:a aac -shortest",
                                           true);
    ASSERT_FALSE(HasFailure());
    const models::TimeRange source{{0, {25, 1}}, {25, {25, 1}}};
    for (int i = 0; i < pairs; ++i) {
      const models::RationalTime at{36 * i, kFreshRate};
      const auto picture = p.add_clip(v1, media, source, at);
      const auto sound = p.add_clip(a1, media, source, at);
      const auto other = p.add_clip(v2, media, source, {36 * i + 6, kFreshRate});
      ASSERT_TRUE(picture.has_value() && sound.has_value() && other.has_value())
          << (picture ? sound ? other ? "" : other.error().message() : sound.error().message()
                      : picture.error().message());
      p.clip_mut(*picture)->link = static_cast<std::uint64_t>(i + 1);
      p.clip_mut(*picture)->audio_detached = true;
      p.clip_mut(*sound)->link = static_cast<std::uint64_t>(i + 1);
      pictures_.push_back(QString::number(picture->value));
    }
    for (int i = 0; i < taken_sound_tracks; ++i) {
      const auto track = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A" + std::to_string(i + 2)));
      for (const int at : {0, 24}) ASSERT_TRUE(p.add_clip(track, media, source, {at, kFreshRate}).has_value());
    }
    const fs::path file = home_.path() / "interview.tarvane";
    ASSERT_TRUE(models::persist::write_project(p, file).has_value());
    editor_.file_answers.push_back(QString::fromStdString(file.string()));
    (void)editor_.eval(QStringLiteral("EditorState.open_project()"));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === %2"
                                                " && EditorState.project.timeline.tracks.get(1).clips.count === %1")
                                     .arg(pairs)
                                     .arg(3 + taken_sound_tracks)));
    editor_.settle();
  }

  // The window's timeline panel, as it shows now, against a new one over
  // the same state. With the pointer where the last step left it, the new
  // panel is given the pointer there (moved onto it from a pixel beside);
  // without, the pointer is first moved away from both.
  PixelDifference against_fresh_panel(std::optional<QPointF> pointer = std::nullopt) {
    QQuickItem* panel = editor_.item(QStringLiteral("TimelinePanel"));
    if (panel == nullptr) return {-1, {}};
    if (!pointer) QTest::mouseMove(editor_.window(), QPoint(editor_.window()->width() / 2, 8));
    const QImage shown = editor_.grab(panel);
    // Made at the panel's size, so that its view limits never clamp the
    // scroll the two share; the scroll is put back all the same.
    const QVariant scroll_x = editor_.eval(QStringLiteral("TimelineInteraction.scroll_x"));
    const QVariant scroll_y = editor_.eval(QStringLiteral("TimelineInteraction.scroll_y"));
    QQmlComponent component(qmlEngine(panel));
    component.setData("import Tarvane\nTimelinePanel {}", QUrl());
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("x"), panel->x()}, {QStringLiteral("y"), panel->y()},
         {QStringLiteral("width"), panel->width()}, {QStringLiteral("height"), panel->height()}},
        qmlContext(panel)));
    auto* fresh = qobject_cast<QQuickItem*>(made.get());
    if (fresh == nullptr) {
      ADD_FAILURE() << component.errorString().toStdString();
      return {-1, {}};
    }
    fresh->setParentItem(panel->parentItem());
    panel->setVisible(false);
    // To the last digit: a scroll a millionth apart puts a ruler tick on the
    // next pixel.
    (void)editor_.eval(QStringLiteral("TimelineInteraction.scroll_x = %1; TimelineInteraction.scroll_y = %2")
                           .arg(scroll_x.toDouble(), 0, 'g', 17)
                           .arg(scroll_y.toDouble(), 0, 'g', 17));
    editor_.settle();
    if (pointer) {
      QTest::mouseMove(editor_.window(), (*pointer + QPointF(1, 0)).toPoint());
      QTest::mouseMove(editor_.window(), pointer->toPoint());
    }
    const QImage again = editor_.grab(fresh);
    made.reset();
    panel->setVisible(true);
    editor_.settle();
    const PixelDifference d = compare_pictures(shown, again);
    if (d.count != 0) {
      const fs::path folder = fs::path(::testing::TempDir());
      shown.save(QString::fromStdString((folder / "timeline-shown.png").string()));
      again.save(QString::fromStdString((folder / "timeline-fresh.png").string()));
    }
    return d;
  }

  static std::string describe(const PixelDifference& d) {
    std::ostringstream out;
    out << d.count << " stale blocks (" << d.faint << " pixels differ) in " << d.box.width() << "x" << d.box.height() << " at " << d.box.x() << ","
        << d.box.y() << " (pictures in " << ::testing::TempDir() << ")";
    return out.str();
  }

  // Two tracks of `per_track` one-second solid clips with half a second
  // between them, the second track's a quarter second later: clips that
  // show no pictures of a file, so that what differs can only be the
  // timeline's own drawing.
  void open_solids(int per_track) {
    ASSERT_TRUE(editor_.started());
    models::Project p = models::Project::new_("solids", kFreshRate);
    const auto s1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Sticker, "S1"));
    const auto s2 = p.timeline.add_track(models::Track::new_(models::TrackKind::Sticker, "S2"));
    for (int i = 0; i < per_track; ++i) {
      for (const auto& [track, offset] : {std::pair{s1, 0}, std::pair{s2, 6}}) {
        const auto clip = p.add_generated(track, models::Generator::SolidColor{}, {{36 * i + offset, kFreshRate}, {24, kFreshRate}});
        ASSERT_TRUE(clip.has_value()) << clip.error().message();
      }
    }
    const fs::path file = home_.path() / "solids.tarvane";
    ASSERT_TRUE(models::persist::write_project(p, file).has_value());
    editor_.file_answers.push_back(QString::fromStdString(file.string()));
    (void)editor_.eval(QStringLiteral("EditorState.open_project()"));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === 2"
                                                " && EditorState.project.timeline.tracks.get(1).clips.count === %1")
                                     .arg(per_track)));
    editor_.settle();
  }

  // Waits until no projection has come for half a second: the edits asked
  // for have all come back.
  bool quiet() {
    for (int i = 0; i < 40; ++i) {
      const int before = editor_.eval(QStringLiteral("EditorState.projection_revision")).toInt();
      (void)wait_until([] { return false; }, std::chrono::milliseconds(500));
      if (editor_.eval(QStringLiteral("EditorState.projection_revision")).toInt() == before) return true;
    }
    return false;
  }

  QQuickItem* lanes() { return editor_.await_item(QStringLiteral("lanes_area")); }

  TempHome home_{"fresh-render"};
  Editor editor_;
  std::vector<QString> pictures_;
};

TEST_F(FreshRender, ADropOnALockedNeighbourThenTwoUndosLeavesNoGrip) {
  ASSERT_NO_FATAL_FAILURE(open_interview(27));
  select_on_timeline(editor_, pictures_[2], QPointF(30, 30));
  // V2 locked from its header.
  const auto locks = editor_.items(QStringLiteral("TrackLockToggle"));
  ASSERT_EQ(locks.size(), 3u);
  editor_.click(locks.front());
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).locked")));
  // The picture with its sound dragged up onto V2 and 13 frames right: V2
  // takes nothing, and the two land on their own tracks at the nearest free
  // place, snapped against the next picture (12 frames on). The magnet
  // leaves the lane's gaps as the project had them.
  QQuickItem* clip = clip_item(editor_, pictures_[2]);
  const QPointF from = clip->mapToScene(QPointF(30, 30));
  const QPointF to = from + QPointF(40, -68);
  editor_.drag(from, to);
  ASSERT_TRUE(editor_.wait_for(clip_expr(pictures_[2]) + QStringLiteral(".start === 84")))
      << editor_.eval(clip_expr(pictures_[2]) + QStringLiteral(".start")).toInt();
  ASSERT_TRUE(quiet());
  const PixelDifference dropped = against_fresh_panel(to);
  EXPECT_EQ(dropped.count, 0) << "after the drop: " << describe(dropped);
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  editor_.settle();
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!EditorState.project.timeline.tracks.get(0).locked && ") +
                               clip_expr(pictures_[2]) + QStringLiteral(".start === 72")));
  ASSERT_TRUE(quiet());
  const PixelDifference in_place = against_fresh_panel(to);
  EXPECT_EQ(in_place.count, 0) << "with the pointer where the drop left it: " << describe(in_place);
  const PixelDifference away = against_fresh_panel();
  EXPECT_EQ(away.count, 0) << "with the pointer away: " << describe(away);
}

// Magnet off and on again closes the main lane's gaps; the eighth picture
// is selected (its sound joins it, marked by a band along its foot), V2 is
// locked from its header and the picture dragged onto V2 and 30 px right,
// where it is put back in its place; two Ctrl+Z. The band was left with a
// line of the sound clip's colour across it (found in the real window under
// a window manager, at 100 % and 200 %).
TEST_F(FreshRender, ADropPutBackFromALockedNeighbourThenTwoUndosLeavesTheSoundsBandWhole) {
  ASSERT_NO_FATAL_FAILURE(open_interview(27));
  QQuickItem* magnet = editor_.await_item(QStringLiteral("magnet_button"));
  ASSERT_NE(magnet, nullptr);
  for (int i = 0; i < 2; ++i) {
    editor_.click(magnet);
    ASSERT_TRUE(quiet());
  }
  ASSERT_TRUE(editor_.wait_for(clip_expr(pictures_[7]) + QStringLiteral(".start === 168")))
      << editor_.eval(clip_expr(pictures_[7]) + QStringLiteral(".start")).toInt();
  const QPointF from = clip_item(editor_, pictures_[7])->mapToScene(QPointF(66, 30));
  QTest::mouseClick(editor_.window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  const auto locks = editor_.items(QStringLiteral("TrackLockToggle"));
  ASSERT_EQ(locks.size(), 3u);
  editor_.click(locks.front());
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).locked")));
  const QPointF to = from + QPointF(30, -68);
  editor_.drag(from, to);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineInteraction.drop_pending")));
  ASSERT_TRUE(quiet());
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  editor_.settle();
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  // The drop edited nothing: the undos take back the lock and the closing up.
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!EditorState.project.timeline.tracks.get(0).locked && ") +
                               clip_expr(pictures_[7]) + QStringLiteral(".start === 252")))
      << editor_.eval(clip_expr(pictures_[7]) + QStringLiteral(".start")).toInt();
  ASSERT_TRUE(quiet());
  const PixelDifference in_place = against_fresh_panel(to);
  EXPECT_EQ(in_place.count, 0) << "with the pointer where the drop left it: " << describe(in_place);
  const PixelDifference away = against_fresh_panel();
  EXPECT_EQ(away.count, 0) << "with the pointer away: " << describe(away);
}

// The other camera's picture on V2 has its sound detached while every
// sound track below is taken over it: the sound lands on a new track under
// them all and the lanes scroll down to it, past the linked pairs whose
// link badges go up out of view; Ctrl+Z, Ctrl+Shift+Z, and the lanes
// scrolled down to the sound again. The rows made again drew their icons
// (the badges' chains, the headers' toggles) over the panels above the
// timeline (found in the real window at 200 % on a 1080p screen): the
// panels must show what they show drawn afresh.
TEST_F(FreshRender, DetachAudioUndoneAndRedoneLeavesNoIconOverThePanels) {
  ASSERT_NO_FATAL_FAILURE(open_interview(6, 4));
  const QString other = editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id")).toString();
  select_on_timeline(editor_, other, QPointF(30, 30));
  ASSERT_TRUE(quiet());
  QQuickItem* panels = editor_.item(QStringLiteral("panel_row"));
  QQuickItem* view = lanes();
  ASSERT_NE(panels, nullptr);
  ASSERT_NE(view, nullptr);
  const auto sound_in_view = [&] {
    editor_.settle();
    const QString sound =
        editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(7).clips.get(0).id")).toString();
    QQuickItem* item = clip_item(editor_, sound);
    return item != nullptr && view->mapRectToScene(QRectF(0, 0, view->width(), view->height()))
                                  .contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
  };
  editor_.key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 8")));
  ASSERT_TRUE(wait_until(sound_in_view)) << "the lanes did not scroll to the new sound";
  ASSERT_TRUE(quiet());
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 7")));
  ASSERT_TRUE(quiet());
  editor_.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 8")));
  ASSERT_TRUE(quiet());
  // The wheel down over the lanes, to their end.
  const QPointF at = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
  QTest::mouseMove(editor_.window(), at.toPoint());
  QWheelEvent wheel(at, editor_.window()->mapToGlobal(at), QPoint(), QPoint(0, -2400), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(editor_.window(), &wheel);
  ASSERT_TRUE(wait_until(sound_in_view)) << "the wheel did not scroll to the new sound";
  ASSERT_TRUE(quiet());
  QTest::mouseMove(editor_.window(), QPoint(editor_.window()->width() / 2, 8));
  const QImage shown = editor_.grab(panels);
  // The panels drawn afresh, with no timeline under the window to draw over them.
  QQuickItem* timeline_panel = editor_.item(QStringLiteral("TimelinePanel"));
  ASSERT_NE(timeline_panel, nullptr);
  timeline_panel->setVisible(false);
  panels->setVisible(false);
  editor_.settle();
  panels->setVisible(true);
  const QImage again = editor_.grab(panels);
  timeline_panel->setVisible(true);
  editor_.settle();
  const PixelDifference d = compare_pictures(shown, again);
  if (d.count != 0) {
    const fs::path folder = fs::path(::testing::TempDir());
    shown.save(QString::fromStdString((folder / "panels-shown.png").string()));
    again.save(QString::fromStdString((folder / "panels-fresh.png").string()));
  }
  EXPECT_EQ(d.count, 0) << "over the panels: " << describe(d);
  const PixelDifference timeline = against_fresh_panel();
  EXPECT_EQ(timeline.count, 0) << "on the timeline: " << describe(timeline);
}

// The playhead over a clip that is selected, at a scroll of many fraction
// bits (as a zoom about the pointer leaves it): the clip's header drawn
// again under the line hid the line there (found by the seeded steps at
// 200 % on a loaded machine).
TEST_F(FreshRender, ThePlayheadStaysOverAClipSelectedUnderItAtAnyScroll) {
  ASSERT_NO_FATAL_FAILURE(open_solids(40));
  (void)editor_.eval(QStringLiteral("TimelineState.zoom = 5.1211614608764648; TimelineState.playhead = 409; "
                                    "TimelineInteraction.scroll_x = -1851.6832275390625"));
  ASSERT_TRUE(quiet());
  // The first track's twelfth clip, from 396 to 420, under the playhead.
  const QString under = editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(11).id")).toString();
  QQuickItem* clip = clip_item(editor_, under);
  ASSERT_NE(clip, nullptr);
  const QPointF at = clip->mapToScene(QPointF(20, 30));
  QTest::mouseClick(editor_.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 1")));
  ASSERT_TRUE(quiet());
  const PixelDifference in_place = against_fresh_panel(at);
  EXPECT_EQ(in_place.count, 0) << "with the pointer on the clip: " << describe(in_place);
}

// Seeded steps as a person takes them: select, move, trim, undo, zoom,
// scroll and seek, with the timeline compared to a fresh one every 20. One
// run for each seed of the table.
class FreshRenderSteps : public FreshRender, public ::testing::WithParamInterface<unsigned> {};

TEST_P(FreshRenderSteps, SeededStepsLeaveNothingStale) {
  ASSERT_NO_FATAL_FAILURE(open_solids(40));
  std::mt19937 random(GetParam());
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const auto between = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
  QQuickItem* view = lanes();
  ASSERT_NE(view, nullptr);
  const QRectF shown_lanes = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
  // The clip elements wholly in the lanes' view, wide enough to take a press.
  const auto clips_in_view = [&] {
    editor_.settle();
    std::vector<QQuickItem*> found;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
      if (QString::fromLatin1(item->metaObject()->className()).startsWith(QStringLiteral("TimelineClip_")) &&
          item->isVisible() && item->width() >= 24 &&
          shown_lanes.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))))
        found.push_back(item);
      for (QQuickItem* child : item->childItems()) visit(child);
    };
    visit(view);
    return found;
  };
  std::vector<std::string> steps;
  QPointF pointer = shown_lanes.center();
  for (int step = 1; step <= 120; ++step) {
    const int kind = pick(7);
    const std::vector<QQuickItem*> clips = clips_in_view();
    QQuickItem* clip = clips.empty() ? nullptr : clips[static_cast<std::size_t>(pick(static_cast<int>(clips.size())))];
    const QPointF inside = clip != nullptr ? clip->mapToScene(QPointF(between(8, clip->width() - 8), between(10, 45)))
                                           : QPointF();
    if (kind == 0 && clip != nullptr) {
      steps.push_back("select");
      QTest::mouseClick(editor_.window(), Qt::LeftButton, Qt::NoModifier, inside.toPoint());
      pointer = inside;
    } else if (kind == 1 && clip != nullptr) {
      steps.push_back("move");
      pointer = inside + QPointF(between(-120, 120), 68.0 * (pick(3) - 1));
      editor_.drag(inside, pointer);
    } else if (kind == 2 && clip != nullptr) {
      const bool start = pick(2) == 0;
      steps.push_back(start ? "trim start" : "trim end");
      QQuickItem* edge = editor_.item(start ? QStringLiteral("left_edge") : QStringLiteral("right_edge"), clip);
      if (edge != nullptr) {
        const QPointF at = edge->mapToScene(QPointF(edge->width() / 2, edge->height() / 2));
        pointer = at + QPointF(between(-60, 60), 0);
        editor_.drag(at, pointer);
      }
    } else if (kind == 3) {
      steps.push_back("undo");
      editor_.key(Qt::Key_Z, Qt::ControlModifier);
    } else if (kind == 4) {
      const bool in = pick(2) == 0;
      steps.push_back(in ? "zoom in" : "zoom out");
      QQuickItem* button = editor_.await_item(in ? QStringLiteral("zoom_in_button") : QStringLiteral("zoom_out_button"));
      editor_.click(button);
      pointer = Editor::centre(button);
    } else if (kind == 5) {
      const bool sideways = pick(2) == 0;
      steps.push_back(sideways ? "scroll sideways" : "scroll down or up");
      const QPointF at = shown_lanes.center();
      QTest::mouseMove(editor_.window(), at.toPoint());
      pointer = at;
      const int amount = pick(2) == 0 ? -240 : 240;
      QWheelEvent wheel(at, editor_.window()->mapToGlobal(at), QPoint(), sideways ? QPoint(amount, 0) : QPoint(0, amount),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(editor_.window(), &wheel);
    } else {
      steps.push_back("seek");
      QQuickItem* ruler = editor_.await_item(QStringLiteral("TimelineRuler"));
      const QPointF at(between(0, ruler->width()), ruler->height() / 2);
      editor_.click(ruler, at);
      pointer = ruler->mapToScene(at);
    }
    editor_.settle();
    if (step % 20 != 0) continue;
    // The edits the steps asked for have reached the window.
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineInteraction.drop_pending && TimelineInteraction.trim_clip === ''")));
    ASSERT_TRUE(quiet());
    std::string taken;
    for (const auto& s : steps) taken += s + ", ";
    const PixelDifference in_place = against_fresh_panel(pointer);
    ASSERT_EQ(in_place.count, 0) << "after step " << step << ", the pointer in place: " << describe(in_place)
                                 << "; steps: " << taken;
    const PixelDifference away = against_fresh_panel();
    ASSERT_EQ(away.count, 0) << "after step " << step << ", the pointer away: " << describe(away) << "; steps: " << taken;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FreshRenderSteps, ::testing::Values(5u, 9u, 23u, 41u),
                         [](const ::testing::TestParamInfo<unsigned>& seed) { return "Seed" + std::to_string(seed.param); });

}  // namespace
}  // namespace tarvane::e2e
