// The timeline's gestures in the real window land where their feedback
// shows them: a new track where its line stands, a library drop where its box
// and time chip stand, a click that moves nothing, a sideways drag that keeps
// its track, the first drop that starts the main lane at 0, a hesitant
// library drag that still drops, and the magnet's switch undone together
// with the packing it caused.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <cmath>

#include "editor_driver.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// The starts of the clips of track `row`, ascending, joined by spaces.
QString starts_of(int row) {
  return QStringLiteral(
             "(function() { const c = EditorState.project.timeline.tracks.get(%1).clips; let s = [];"
             " for (let j = 0; j < c.count; ++j) s.push(c.get(j).start);"
             " return s.sort((a, b) => a - b).join(' ') })()")
      .arg(row);
}

const QString kTrackKinds = QStringLiteral(
    "(function() { const t = EditorState.project.timeline.tracks; let k = [];"
    " for (let i = 0; i < t.count; ++i) k.push(t.get(i).kind); return k.join(' ') })()");

class TimelineFeedback : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(editor_.started()); }

  fs::path make(const std::string& name, const std::string& input) {
    const fs::path file = home_.path() / name;
    EXPECT_TRUE(workers::testing::run_ffmpeg(input + " " + file.string()));
    return file;
  }

  // Imports one more file into the open project.
  void import(const fs::path& file) {
    const int before = editor_.eval(QStringLiteral("EditorState.project.media.count")).toInt();
    editor_.file_answers.push_back(QString::fromStdString(file.string()));
    (void)editor_.eval(QStringLiteral("EditorState.import_media()"));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.media.count === %1").arg(before + 1)));
  }

  QString js_text(const QString& expression) { return editor_.eval(expression).toString(); }
  double zoom() { return editor_.eval(QStringLiteral("TimelineState.zoom")).toDouble(); }
  QString track_id(int row) {
    return js_text(QStringLiteral("EditorState.project.timeline.tracks.get(%1).id").arg(row));
  }

  // The middle of the clip boxes of lane `row` at `frame`, in window coordinates.
  QPointF lane_point(double frame, int row) {
    QQuickItem* lanes = editor_.await_item(QStringLiteral("lanes_area"));
    const double sx = editor_.eval(QStringLiteral("TimelineInteraction.scroll_x")).toDouble();
    const double sy = editor_.eval(QStringLiteral("TimelineInteraction.scroll_y")).toDouble();
    return lanes->mapToScene(QPointF(frame * zoom() + sx, (row + 1) * 68 + 27 + sy));
  }

  // The drawn clip with this id.
  QQuickItem* clip_item(const QString& id) {
    editor_.settle();
    QQuickItem* found = nullptr;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* at) {
      if (found != nullptr || !at->isVisible()) return;
      if (QString::fromLatin1(at->metaObject()->className()).startsWith(QStringLiteral("TimelineClip_")) &&
          at->property("clip_id").toString() == id) {
        found = at;
        return;
      }
      for (QQuickItem* child : at->childItems()) visit(child);
    };
    visit(editor_.window()->contentItem());
    return found;
  }

  // The media library's tile of the media called `name`, once it shows; null
  // when it does not.
  QQuickItem* media_tile(const QString& name) {
    QQuickItem* tile = nullptr;
    (void)wait_until([&] {
      for (QQuickItem* t : editor_.items(QStringLiteral("media_tile"))) {
        if (editor_.eval(QStringLiteral("item.name"), t).toString() == name) tile = t;
      }
      return tile != nullptr;
    });
    return tile;
  }

  // What a feedback layer of the timeline shows, or null while it shows nothing.
  QQuickItem* layer(const QString& name) {
    editor_.settle();
    QQuickItem* loader = editor_.item(name);
    return loader != nullptr ? qvariant_cast<QQuickItem*>(loader->property("item")) : nullptr;
  }

  TempHome home_{"timeline-feedback"};
  Editor editor_;
};

// Tracks T1 (text), V1, A1, A2: the text clip dragged straight down onto A2
// asks for a new text track. Text tracks stand above every audio track, so
// the line shows it between V1 and A1, and there it is made.
TEST_F(TimelineFeedback, ANewTrackIsMadeWhereItsLineShowsIt) {
  const fs::path video = make("picture.mp4", "-f lavfi -i color=c=red:size=160x90:rate=24:duration=1 -pix_fmt yuv420p");
  const fs::path voice = make("voice.wav", "-f lavfi -i sine=frequency=440:duration=1");
  ASSERT_TRUE(editor_.new_project_with_clip(video));
  import(voice);
  (void)editor_.eval(QStringLiteral("EditorState.drop_generated('text', '', 0, 0, 48)"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
  for (int n = 3; n <= 4; ++n) {
    (void)editor_.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(1).id, '', 0, 99, false)"));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === %1").arg(n)));
  }
  ASSERT_EQ(js_text(kTrackKinds), QStringLiteral("2 0 1 1"));
  const QString old_text_track = track_id(0);

  const QString text_id = js_text(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id"));
  QQuickItem* text = clip_item(text_id);
  ASSERT_NE(text, nullptr);
  const QPointF from = Editor::centre(text);
  // Row 0 to row 3: the lane under the clip's middle, 180 px lower.
  const QPointF to = from + QPointF(0, 180);
  editor_.press(from);
  editor_.move(from, to, 12);
  QQuickItem* line = layer(QStringLiteral("NewTrackLine"));
  ASSERT_NE(line, nullptr) << "no new-track line while the text clip is held over A2";
  EXPECT_NE(layer(QStringLiteral("NewTrackGhost")), nullptr);
  // The line stands 4 px above the boxes of the lane the new track takes.
  const int lane = static_cast<int>(std::lround((line->y() + 5) / 68)) - 1;
  ASSERT_GE(lane, 1);
  const QString above = track_id(lane - 1);
  const QString below = track_id(lane);
  editor_.release(to);

  const QString text_row = QStringLiteral(
      "(function() { const t = EditorState.project.timeline.tracks;"
      " for (let i = 0; i < t.count; ++i) { const c = t.get(i).clips;"
      "  for (let j = 0; j < c.count; ++j) if (c.get(j).id === '%1') return i } return -1 })()")
                               .arg(text_id);
  // T1, emptied, goes; the new text track holds the clip.
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("(function() { const r = %1; const t = EditorState.project.timeline.tracks;"
                                              " return r >= 0 && t.get(r).id !== '%2' })()")
                                   .arg(text_row, old_text_track)));
  const int row = editor_.eval(text_row).toInt();
  EXPECT_EQ(track_id(row - 1), above) << "the new text track is not below the track the line had above it";
  EXPECT_EQ(track_id(row + 1), below) << "the new text track is not above the track the line had below it";
  EXPECT_EQ(js_text(kTrackKinds), QStringLiteral("0 2 1 1"));
}

// The main lane holds a still at 0 and one at 286. Switching the magnet off
// and on packs them; one undo brings back both the place and the switch, and
// one redo both again.
TEST_F(TimelineFeedback, UndoTakesBackTheMagnetsSwitchWithItsPacking) {
  const fs::path still = make("still.png", "-f lavfi -i color=c=blue:size=64x64 -frames:v 1");
  ASSERT_TRUE(editor_.new_project_with_clip(still));
  QQuickItem* magnet = editor_.await_item(QStringLiteral("magnet_button"));
  ASSERT_NE(magnet, nullptr);
  editor_.click(magnet);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.magnet")));
  (void)editor_.eval(QStringLiteral(
      "EditorState.drop_media(EditorState.project.media.get(0).id, EditorState.project.timeline.tracks.get(0).id,"
      " 286, 0, false)"));
  ASSERT_TRUE(editor_.wait_for(starts_of(0) + QStringLiteral(" === '0 286'")));
  const int length = editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).duration")).toInt();
  const QString packed = QStringLiteral("0 %1").arg(length);

  editor_.click(magnet);
  ASSERT_TRUE(editor_.wait_for(starts_of(0) + QStringLiteral(" === '%1'").arg(packed)));
  EXPECT_TRUE(magnet->property("active").toBool());

  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(starts_of(0) + QStringLiteral(" === '0 286'")));
  EXPECT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.magnet")))
      << "the magnet stays on after its packing was undone";
  editor_.settle();
  EXPECT_FALSE(magnet->property("active").toBool());

  editor_.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(editor_.wait_for(starts_of(0) + QStringLiteral(" === '%1'").arg(packed)));
  EXPECT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.magnet")));
  editor_.settle();
  EXPECT_TRUE(magnet->property("active").toBool());
}

// With the magnet off, a second clip's tile held over the middle of the clip
// on V1: the box and the chip show where the drop puts it, after that clip.
TEST_F(TimelineFeedback, ALibraryDropLandsWhereItsBoxAndChipShowIt) {
  const fs::path red = make("red.mp4", "-f lavfi -i color=c=red:size=160x90:rate=24:duration=3.75 -pix_fmt yuv420p");
  const fs::path blue = make("blue.mp4", "-f lavfi -i color=c=blue:size=160x90:rate=24:duration=1 -pix_fmt yuv420p");
  ASSERT_TRUE(editor_.new_project_with_clip(red));
  import(blue);
  editor_.click(editor_.await_item(QStringLiteral("magnet_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.magnet")));
  QQuickItem* tile = media_tile(QStringLiteral("blue"));
  ASSERT_NE(tile, nullptr);

  const QPointF from = Editor::centre(tile);
  const QPointF to = lane_point(45, 0);
  editor_.press(from);
  editor_.move(from, to, 12);
  QQuickItem* box = layer(QStringLiteral("DropLandingBox"));
  QQuickItem* chip = layer(QStringLiteral("DropTimeChip"));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(chip, nullptr);
  const int shown = box->property("start").toInt();
  EXPECT_EQ(box->property("lane").toInt(), 0);
  EXPECT_EQ(chip->property("text").toString(),
            js_text(QStringLiteral("TimeFormat.format_timecode(%1, 24, 1, false)").arg(shown)));
  editor_.release(to);

  const QString blue_start = QStringLiteral(
      "(function() { const c = EditorState.project.timeline.tracks.get(0).clips;"
      " for (let j = 0; j < c.count; ++j) if (c.get(j).name === 'blue') return c.get(j).start; return -1 })()");
  ASSERT_TRUE(editor_.wait_for(blue_start + QStringLiteral(" >= 0")));
  EXPECT_EQ(editor_.eval(blue_start).toInt(), shown) << "the box showed the drop at frame " << shown;
  EXPECT_EQ(shown, 90);
}

// Two text clips, 0-43 and 44-92, with snapping and the magnet on: a click
// on the second one (no motion) selects it and moves nothing, although its
// start is within the snap distance of the first one's end. The next undo
// takes back the last real edit.
TEST_F(TimelineFeedback, AClickSelectsAndMovesNothing) {
  ASSERT_TRUE(editor_.new_project());
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.magnet && TimelineState.snapping")));
  (void)editor_.eval(QStringLiteral("EditorState.drop_generated('text', '', 0, 0, 43)"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 1")));
  (void)editor_.eval(
      QStringLiteral("EditorState.drop_generated('text', EditorState.project.timeline.tracks.get(0).id, 44, 0, 48)"));
  ASSERT_TRUE(editor_.wait_for(starts_of(0) + QStringLiteral(" === '0 44'")));
  ASSERT_GE(editor_.eval(QStringLiteral("TimelineGeometry.snap_threshold(true, TimelineState.zoom)")).toInt(), 1);

  const QString second =
      js_text(QStringLiteral("(function() { const c = EditorState.project.timeline.tracks.get(0).clips;"
                             " for (let j = 0; j < c.count; ++j) if (c.get(j).start === 44) return c.get(j).id })()"));
  editor_.click(clip_item(second));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clip === '%1'").arg(second)));

  // Undo takes back the second drop, not a move the click never made.
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(starts_of(0) + QStringLiteral(" !== '0 44'")));
  EXPECT_EQ(js_text(starts_of(0)), QStringLiteral("0")) << "the click committed a move";
}

// Text tracks above V1 and audio tracks below it, the lanes scrolled so that
// V1 is the lowest row in view: a clip of V1 pressed there (inside the lower
// edge zone) and moved sideways stays on V1. The lanes do not scroll by
// themselves, no new-track line shows, and nothing is made on release.
TEST_F(TimelineFeedback, ASidewaysDragInTheLowestRowInViewKeepsTheClipsTrack) {
  const fs::path video = make("picture.mp4", "-f lavfi -i color=c=red:size=160x90:rate=24:duration=2 -pix_fmt yuv420p");
  const fs::path voice = make("voice.wav", "-f lavfi -i sine=frequency=440:duration=2");
  ASSERT_TRUE(editor_.new_project_with_clip(video));
  import(voice);
  for (int n = 2; n <= 5; ++n) {
    (void)editor_.eval(QStringLiteral("EditorState.drop_generated('text', '', 0, 0, 48)"));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === %1").arg(n)));
  }
  for (int n = 6; n <= 8; ++n) {
    (void)editor_.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(1).id, '', 0, 99, false)"));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === %1").arg(n)));
  }
  ASSERT_EQ(js_text(kTrackKinds), QStringLiteral("2 2 2 2 0 1 1 1"));
  const QString v1 = track_id(4);
  const QString clip = js_text(QStringLiteral("EditorState.project.timeline.tracks.get(4).clips.get(0).id"));

  // V1's lane ends 2 px above the view's lower edge.
  QQuickItem* panel = editor_.item(QStringLiteral("lanes_area"));
  ASSERT_NE(panel, nullptr);
  const double view_height = panel->height();
  (void)editor_.eval(QStringLiteral("TimelineInteraction.scroll_y = %1").arg(view_height - 2 - (5 * 68 + 60)));
  editor_.settle();
  const double scroll = editor_.eval(QStringLiteral("TimelineInteraction.scroll_y")).toDouble();
  ASSERT_LT(scroll, 0) << "the lanes cannot scroll so far";
  QQuickItem* element = clip_item(clip);
  ASSERT_NE(element, nullptr);
  // Taken low in the clip, well inside the lower edge zone.
  const QPointF from = element->mapToScene(QPointF(element->width() / 2, element->height() - 8));
  ASSERT_GT(from.y(), panel->mapToScene(QPointF(0, view_height - 32)).y()) << "the press is not in the edge zone";

  editor_.press(from);
  const QPointF to = from + QPointF(70, 0);
  editor_.move(from, to, 14);
  // Long enough for the edge timer to have scrolled many times.
  (void)wait_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineInteraction.scroll_y")).toDouble(), scroll)
      << "the lanes scrolled by themselves";
  EXPECT_EQ(layer(QStringLiteral("NewTrackLine")), nullptr) << "a new-track line shows for a sideways drag";
  editor_.release(to);
  editor_.settle();
  (void)wait_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(js_text(kTrackKinds), QStringLiteral("2 2 2 2 0 1 1 1"));
  EXPECT_EQ(js_text(QStringLiteral("EditorState.project.timeline.tracks.get(4).clips.get(0).id")), clip);
  EXPECT_EQ(track_id(4), v1);
}

// An empty project with the magnet on: a clip dropped a few frames in starts
// the main lane, so its box and the drop put it at 0.
TEST_F(TimelineFeedback, TheFirstDropOnAnEmptyProjectStartsTheMainLaneAtZero) {
  const fs::path video = make("picture.mp4", "-f lavfi -i color=c=red:size=160x90:rate=24:duration=1 -pix_fmt yuv420p");
  ASSERT_TRUE(editor_.new_project());
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.magnet")));
  import(video);
  QQuickItem* tile = editor_.await_item(QStringLiteral("media_tile"));
  ASSERT_NE(tile, nullptr);
  const QPointF from = Editor::centre(tile);
  const QPointF to = lane_point(4, 0);
  editor_.press(from);
  editor_.move(from, to, 12);
  QQuickItem* box = layer(QStringLiteral("DropLandingBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->property("start").toInt(), 0) << "the box shows the drop off the lane's start";
  editor_.release(to);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 1")));
  EXPECT_EQ(js_text(starts_of(0)), QStringLiteral("0"));
}

// A tile held over the empty row below V1 with the magnet on: the box shows
// a new track there and the clip at the frame under the pointer, and there
// it lands. V1 stays the main lane: the new clip moves where it is dragged,
// and switching the magnet off and on packs V1 alone.
TEST_F(TimelineFeedback, AClipDroppedBelowTheMainLaneLandsWhereItsBoxShowsIt) {
  const fs::path red = make("red.mp4", "-f lavfi -i color=c=red:size=160x90:rate=24:duration=3 -pix_fmt yuv420p");
  const fs::path blue = make("blue.mp4", "-f lavfi -i color=c=blue:size=160x90:rate=24:duration=1 -pix_fmt yuv420p");
  ASSERT_TRUE(editor_.new_project_with_clip(red));
  import(blue);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.magnet")));
  // V1's red clip starts a few frames in, so the magnet has something to pack.
  editor_.click(editor_.await_item(QStringLiteral("magnet_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.magnet")));
  const QString red_id = js_text(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id"));
  (void)editor_.eval(QStringLiteral("EditorState.move_clip('%1', '%2', 10, 0, false)").arg(red_id, track_id(0)));
  ASSERT_TRUE(editor_.wait_for(starts_of(0) + QStringLiteral(" === '10'")));
  editor_.click(editor_.await_item(QStringLiteral("magnet_button")));
  ASSERT_TRUE(editor_.wait_for(starts_of(0) + QStringLiteral(" === '0'")));
  const QString v1 = track_id(0);
  QQuickItem* tile = media_tile(QStringLiteral("blue"));
  ASSERT_NE(tile, nullptr);

  const QPointF from = Editor::centre(tile);
  const QPointF to = lane_point(150, 1);
  editor_.press(from);
  editor_.move(from, to, 12);
  QQuickItem* box = layer(QStringLiteral("DropLandingBox"));
  ASSERT_NE(box, nullptr);
  const int shown = box->property("start").toInt();
  EXPECT_EQ(box->property("lane").toInt(), 1);
  EXPECT_TRUE(box->property("new_track").toBool());
  EXPECT_GT(shown, 100) << "the box shows the drop at frame " << shown << ", not under the pointer";
  editor_.release(to);

  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
  EXPECT_EQ(track_id(0), v1);
  EXPECT_EQ(js_text(starts_of(1)), QString::number(shown)) << "the drop did not land where its box stood";
  EXPECT_TRUE(editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).main_lane")).toBool());
  EXPECT_FALSE(editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(1).main_lane")).toBool());

  // The new clip moves sideways where its box shows it.
  const QString blue_id = js_text(QStringLiteral("EditorState.project.timeline.tracks.get(1).clips.get(0).id"));
  QQuickItem* element = clip_item(blue_id);
  ASSERT_NE(element, nullptr);
  const QPointF grab = Editor::centre(element);
  const QPointF dragged = grab + QPointF(40 * zoom(), 0);
  editor_.press(grab);
  editor_.move(grab, dragged, 10);
  QQuickItem* landing = layer(QStringLiteral("MoveLandingBox"));
  ASSERT_NE(landing, nullptr) << "no landing box for the move";
  const int moved_to = landing->property("start").toInt();
  EXPECT_EQ(landing->property("lane").toInt(), 1);
  EXPECT_GT(moved_to, shown);
  editor_.release(dragged);
  ASSERT_TRUE(editor_.wait_for(starts_of(1) + QStringLiteral(" === '%1'").arg(moved_to)))
      << "the move of the clip below the main lane was not made";

  // The magnet packs V1 only: the clip below keeps its place.
  editor_.click(editor_.await_item(QStringLiteral("magnet_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.magnet")));
  editor_.click(editor_.await_item(QStringLiteral("magnet_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.magnet")));
  editor_.settle();
  (void)wait_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(js_text(starts_of(1)), QString::number(moved_to)) << "the magnet moved the clip below the main lane";
  EXPECT_EQ(js_text(starts_of(0)), QStringLiteral("0"));
}

// V1 holds two clips joined by a cross fade, and a clip dropped below V1
// makes a track there. V1 is still the main lane: with the magnet on, its
// first clip dragged a little onto its neighbour keeps its place (no new
// track, the cross fade stays), and deleting it closes the gap.
TEST_F(TimelineFeedback, TheMainLaneKeepsRipplingAfterATrackIsMadeBelowIt) {
  const fs::path red = make("red.mp4", "-f lavfi -i color=c=red:size=160x90:rate=24:duration=3 -pix_fmt yuv420p");
  ASSERT_TRUE(editor_.new_project_with_clip(red));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.magnet && EditorState.project.timeline.tracks.count === 1")));
  const int length = editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).duration")).toInt();
  (void)editor_.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(0).id, '%1', %2, 0, true)")
                         .arg(track_id(0))
                         .arg(length));
  const QString packed = QStringLiteral("0 %1").arg(length);
  ASSERT_TRUE(editor_.wait_for(starts_of(0) + QStringLiteral(" === '%1'").arg(packed)));
  const QString first = js_text(QStringLiteral(
      "(function() { const c = EditorState.project.timeline.tracks.get(0).clips;"
      " for (let j = 0; j < c.count; ++j) if (c.get(j).start === 0) return c.get(j).id })()"));
  (void)editor_.eval(QStringLiteral("EffectsState.add_transition('%1', 'crossfade', 0)").arg(first));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).transitions.length === 1")));
  (void)editor_.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(0).id, '', 300, 1, false)"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
  EXPECT_EQ(js_text(starts_of(1)), QStringLiteral("300"));

  QQuickItem* element = clip_item(first);
  ASSERT_NE(element, nullptr);
  const QPointF from = Editor::centre(element);
  const QPointF to = from + QPointF(length / 3.0 * zoom(), 0);
  editor_.press(from);
  editor_.move(from, to, 10);
  EXPECT_EQ(layer(QStringLiteral("NewTrackLine")), nullptr) << "a sideways drag on V1 shows a new track";
  EXPECT_NE(layer(QStringLiteral("MoveInsertBar")), nullptr) << "V1 takes no magnet insertion";
  editor_.release(to);
  editor_.settle();
  (void)wait_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.count")).toInt(), 2);
  EXPECT_EQ(js_text(starts_of(0)), packed);
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).transitions.length")).toInt(), 1)
      << "the cross fade went";

  editor_.click(clip_item(first));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clip === '%1'").arg(first)));
  editor_.key(Qt::Key_Delete);
  EXPECT_TRUE(editor_.wait_for(starts_of(0) + QStringLiteral(" === '0'"))) << "the delete left a gap on V1";
  EXPECT_EQ(js_text(starts_of(1)), QStringLiteral("300"));
}

// With the magnet off, a clip of V1 dragged sideways into its neighbour:
// the box stops against the neighbour on V1, no new-track line shows, and
// the release puts the clip there, on its own track.
TEST_F(TimelineFeedback, ASidewaysDragIntoANeighbourStopsAgainstIt) {
  const fs::path red = make("red.mp4", "-f lavfi -i color=c=red:size=160x90:rate=24:duration=3 -pix_fmt yuv420p");
  ASSERT_TRUE(editor_.new_project_with_clip(red));
  editor_.click(editor_.await_item(QStringLiteral("magnet_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.magnet && EditorState.project.timeline.tracks.count === 1")));
  (void)editor_.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(0).id, '%1', 200, 0, false)")
                         .arg(track_id(0)));
  ASSERT_TRUE(editor_.wait_for(starts_of(0) + QStringLiteral(" === '0 200'")));
  const QString first = js_text(QStringLiteral(
      "(function() { const c = EditorState.project.timeline.tracks.get(0).clips;"
      " for (let j = 0; j < c.count; ++j) if (c.get(j).start === 0) return c.get(j).id })()"));
  const int length = editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).duration")).toInt();

  QQuickItem* element = clip_item(first);
  ASSERT_NE(element, nullptr);
  const QPointF from = Editor::centre(element);
  const QPointF to = from + QPointF((200 - length + 20) * zoom(), 0);
  editor_.press(from);
  editor_.move(from, to, 12);
  QQuickItem* box = layer(QStringLiteral("MoveLandingBox"));
  ASSERT_NE(box, nullptr) << "no landing box on the clip's own row";
  EXPECT_EQ(box->property("lane").toInt(), 0);
  EXPECT_EQ(box->property("start").toInt(), 200 - length) << "the box does not stop against the neighbour";
  EXPECT_EQ(layer(QStringLiteral("NewTrackLine")), nullptr) << "a sideways drag shows a new track";
  editor_.release(to);
  ASSERT_TRUE(editor_.wait_for(starts_of(0) + QStringLiteral(" === '%1 200'").arg(200 - length)));
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.count")).toInt(), 1);
}

// A library drag that starts with a few one- and two-pixel twitches upwards
// over a media grid that can scroll, and then moves on steadily, still drops
// its clip, and its ghost goes with it.
TEST_F(TimelineFeedback, AHesitantLibraryDragStillDrops) {
  (void)make("still%02d.png", "-f lavfi -i color=c=gray:size=32x32 -frames:v 40");
  ASSERT_TRUE(editor_.new_project());
  QQuickItem* grid = editor_.await_item(QStringLiteral("media_grid"));
  ASSERT_NE(grid, nullptr);
  const auto scrolls = [&] { return grid->property("contentHeight").toDouble() > grid->height(); };
  for (int n = 1; n <= 40 && !scrolls(); ++n) {
    import(home_.path() / QStringLiteral("still%1.png").arg(n, 2, 10, QLatin1Char('0')).toStdString());
  }
  ASSERT_TRUE(scrolls()) << "the media grid does not scroll";
  const QString clip_count = QStringLiteral(
      "(function() { let n = 0; const t = EditorState.project.timeline.tracks;"
      " for (let i = 0; i < t.count; ++i) n += t.get(i).clips.count; return n })()");
  ASSERT_EQ(editor_.eval(clip_count).toInt(), 0);

  QQuickItem* tile = editor_.await_item(QStringLiteral("media_tile"));
  ASSERT_NE(tile, nullptr);
  const QPointF from = Editor::centre(tile);
  editor_.press(from);
  QPointF at = from;
  for (const QPointF twitch : {QPointF(1, -2), QPointF(0, -2), QPointF(1, -2), QPointF(-1, -2), QPointF(0, -2),
                               QPointF(1, -2)}) {
    editor_.move(at, at + twitch, 1);
    at += twitch;
  }
  EXPECT_TRUE(editor_.eval(QStringLiteral("AppState.drag_active")).toBool());
  const QPointF to = lane_point(200, 0);
  editor_.move(at, to, 12);
  editor_.release(to);

  EXPECT_TRUE(editor_.wait_for(clip_count + QStringLiteral(" === 1"))) << "the hesitant drag dropped nothing";
  EXPECT_FALSE(editor_.eval(QStringLiteral("AppState.drag_active")).toBool());
  editor_.settle();
  EXPECT_EQ(editor_.item(QStringLiteral("DragGhostLayer")), nullptr) << "the drag's ghost outlived it";
}

}  // namespace
}  // namespace tarvane::e2e
