// What a person reaches on the timeline in the real window: the sound that
// Detach audio makes on a track below the lanes in view is scrolled to, and
// so is the sound a J- or L-cut or a pair moved along the main lane sends
// there; a
// right click on a locked track's clip opens its menu, every edit dimmed,
// saying the track is locked; a key on a clip's first or last picture is
// taken by its mark over the trim edge, which trims around the mark; a
// marker added at the playhead shows at once, over the playhead; Split follows the selection
// after a ruler click by the selected clip's edge with Snap on; a playhead
// that a key moves out of view is scrolled to.

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr models::Rational kReachRate{24, 1};

models::TimeRange reach_frames(std::int64_t start, std::int64_t length) {
  return {{start, kReachRate}, {length, kReachRate}};
}

class TimelineReach : public ::testing::Test {
 protected:
  // Writes the project `fill` makes and opens it in the window.
  void open(const std::function<void(models::Project&)>& fill) {
    ASSERT_TRUE(editor_.started());
    models::Project p = models::Project::new_("reach", kReachRate);
    fill(p);
    const fs::path file = home_.path() / "reach.tarvane";
    ASSERT_TRUE(models::persist::write_project(p, file).has_value());
    editor_.file_answers.push_back(QString::fromStdString(file.string()));
    (void)editor_.eval(QStringLiteral("EditorState.open_project()"));
    ASSERT_TRUE(editor_.wait_for(
        QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === %1")
            .arg(p.timeline.order.size())));
    editor_.settle();
  }

  // `seconds` of a picture with a tone, in the project's pool.
  models::MediaId add_talk(models::Project& p, int seconds = 1) {
    const fs::path media = home_.path() / "talk.mp4";
    const std::string duration = std::to_string(seconds);
    EXPECT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i testsrc=size=320x180:rate=24:duration=" + duration +
        " -f lavfi -i sine=frequency=440:duration=" + duration +
        " -pix_fmt yuv420p -c:a aac -shortest '" + media.string() + "'"));
    models::MediaSource m;
    m.id = models::next_media_id();
    m.path = media;
    m.width = 320;
    m.height = 180;
    m.frame_rate = kReachRate;
    m.duration = {24 * seconds, kReachRate};
    m.has_audio = true;
    return p.insert_media(m);
  }

  QString solid(models::Project& p, models::TrackId track, std::int64_t start, std::int64_t length) {
    const auto clip = p.add_generated(track, models::Generator::SolidColor{}, reach_frames(start, length));
    EXPECT_TRUE(clip.has_value());
    return clip ? QString::number(clip->value) : QString();
  }

  double num(const QString& expression) { return editor_.eval(expression).toDouble(); }

  // Whether the item lies wholly inside the lanes' view.
  bool in_lanes_view(QQuickItem* item) {
    QQuickItem* lanes = editor_.item(QStringLiteral("lanes_area"));
    if (item == nullptr || lanes == nullptr) return false;
    const QRectF view = lanes->mapRectToScene(QRectF(0, 0, lanes->width(), lanes->height()));
    const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return view.contains(shown);
  }

  TempHome home_{"timeline-reach"};
  Editor editor_;
};

// Every sound track taken over the picture's second: Detach audio makes a
// new one under them all, out of view, and the lanes scroll to it.
TEST_F(TimelineReach, DetachAudioScrollsToTheSoundOnANewTrackBelowTheLanesInView) {
  constexpr int kSoundTracks = 9;
  QString picture;
  open([&](models::Project& p) {
    const auto media = add_talk(p);
    for (int i = 0; i < kSoundTracks; ++i) {
      const auto track =
          p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A" + std::to_string(i + 1)));
      EXPECT_TRUE(p.add_clip(track, media, reach_frames(0, 24), {0, kReachRate}).has_value());
    }
    const auto video = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    const auto clip = p.add_clip(video, media, reach_frames(0, 24), {0, kReachRate});
    ASSERT_TRUE(clip.has_value());
    picture = QString::number(clip->value);
  });
  const int rows = kSoundTracks + 1;
  // The new track's row lies below what the lanes show.
  ASSERT_GT((rows + 1) * 68 + 60, -num(QStringLiteral("TimelineInteraction.scroll_y")) +
                                      editor_.item(QStringLiteral("lanes_area"))->height());
  select_on_timeline(editor_, picture);
  editor_.key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === %1").arg(rows + 1)));
  const QString sound =
      editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(%1).clips.get(0).id").arg(rows)).toString();
  ASSERT_EQ(editor_.eval(clip_expr(sound) + QStringLiteral(".link")).toString(),
            editor_.eval(clip_expr(picture) + QStringLiteral(".link")).toString());
  EXPECT_TRUE(wait_until([&] {
    editor_.settle();
    return in_lanes_view(clip_item(editor_, sound));
  })) << "scroll_y " << num(QStringLiteral("TimelineInteraction.scroll_y"));
  // The header of its track scrolled with the lanes.
  EXPECT_TRUE(wait_until([&] {
    QQuickItem* header = editor_.item_with_text(QStringLiteral("A10"), editor_.item(QStringLiteral("header_column")));
    QQuickItem* column = editor_.item(QStringLiteral("header_column"));
    return header != nullptr &&
           column->mapRectToScene(QRectF(0, 0, column->width(), column->height()))
               .contains(header->mapRectToScene(QRectF(0, 0, header->width(), header->height())));
  }));
}

// Two pictures on the magnetic main lane, each linked to its sound on A1,
// then a picture alone over a loose sound on A1, every other sound track
// taken: a Shift-drag of the second picture's head (a J-cut) or of the
// first one's tail (an L-cut), or the first pair dragged past the lane's
// end, makes a sound overlap another, and it goes to a new track under them
// all, out of view; the lanes scroll to it. Ctrl+Z gives back the tracks.
TEST_F(TimelineReach, AJOrLCutOrAPairMovedScrollsToTheSoundItSendsToANewTrackBelowTheLanesInView) {
  constexpr int kLooseTracks = 8;
  QString pictures[3];
  QString sounds[2];
  open([&](models::Project& p) {
    const auto media = add_talk(p, 6);
    for (int i = kLooseTracks; i > 0; --i) {
      const auto track = p.timeline.add_track(
          models::Track::new_(models::TrackKind::Audio, "A" + std::to_string(i + 1)));
      EXPECT_TRUE(p.add_clip(track, media, reach_frames(0, 144), {0, kReachRate}).has_value());
    }
    const auto a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
    const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    for (int i = 0; i < 3; ++i) {
      const auto picture = p.add_clip(v1, media, reach_frames(48 * i, 48), {48 * i, kReachRate});
      const auto sound = p.add_clip(a1, media, reach_frames(48 * i, 48), {48 * i, kReachRate});
      ASSERT_TRUE(picture.has_value() && sound.has_value());
      pictures[i] = QString::number(picture->value);
      if (i == 2) continue;
      p.clip_mut(*picture)->link = static_cast<std::uint64_t>(i + 1);
      p.clip_mut(*picture)->audio_detached = true;
      p.clip_mut(*sound)->link = static_cast<std::uint64_t>(i + 1);
      sounds[i] = QString::number(sound->value);
    }
  });
  ASSERT_TRUE(
      editor_.eval(QStringLiteral("TimelineState.magnet && TimelineState.linkage")).toBool());
  const int rows = kLooseTracks + 2;
  const struct {
    const char* name;
    std::function<void()> edit;
    int moved;  // the sound that goes to the new track
  } edits[] = {
      {"J-cut", [&] { drag_clip_edge(editor_, pictures[1], "left_edge", 12, Qt::ShiftModifier); },
       1},
      {"L-cut", [&] { drag_clip_edge(editor_, pictures[0], "right_edge", -12, Qt::ShiftModifier); },
       1},
      {"pair moved past the end",
       [&] {
         const QPointF from = clip_item(editor_, pictures[0])->mapToScene(QPointF(20, 20));
         QQuickItem* last = clip_item(editor_, pictures[2]);
         const QPointF past_end = last->mapToScene(QPointF(last->width() + 30, 20));
         QTest::mouseClick(editor_.window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
         ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
         editor_.drag(from, QPointF(past_end.x(), from.y()));
       },
       0},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    ASSERT_GT((rows + 1) * 68 + 60, -num(QStringLiteral("TimelineInteraction.scroll_y")) +
                                        editor_.item(QStringLiteral("lanes_area"))->height());
    ASSERT_NO_FATAL_FAILURE(e.edit());
    ASSERT_TRUE(editor_.wait_for(
        QStringLiteral("EditorState.project.timeline.tracks.count === %1").arg(rows + 1)));
    EXPECT_EQ(
        editor_
            .eval(QStringLiteral("EditorState.project.timeline.tracks.get(%1).clips.get(0).id")
                      .arg(rows))
            .toString(),
        sounds[e.moved]);
    EXPECT_TRUE(wait_until([&] {
      editor_.settle();
      return in_lanes_view(clip_item(editor_, sounds[e.moved]));
    })) << "scroll_y "
        << num(QStringLiteral("TimelineInteraction.scroll_y"));
    editor_.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(editor_.wait_for(
        QStringLiteral("EditorState.project.timeline.tracks.count === %1 && !EditorState.can_undo")
            .arg(rows)));
    (void)editor_.eval(QStringLiteral("TimelineInteraction.scroll_y = 0"));
    editor_.settle();
  }
}

// The right button on a clip of a locked track: the menu opens, says the
// track is locked, dims every edit, selects nothing and runs nothing; its
// Copy, which changes nothing, copies the clip, and the other clip's menu
// then offers Paste.
TEST_F(TimelineReach, ARightClickOnALockedTracksClipOpensItsMenuWithTheEditsDimmed) {
  QString free_clip;
  QString locked_clip;
  open([&](models::Project& p) {
    const auto media = add_talk(p);
    const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    const auto v2 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V2"));
    const auto free_placed = p.add_clip(v1, media, reach_frames(0, 24), {0, kReachRate});
    const auto locked_placed = p.add_clip(v2, media, reach_frames(0, 24), {0, kReachRate});
    ASSERT_TRUE(free_placed.has_value() && locked_placed.has_value());
    free_clip = QString::number(free_placed->value);
    locked_clip = QString::number(locked_placed->value);
    p.timeline.track_mut(v2)->locked = true;
  });
  editor_.click(clip_item(editor_, locked_clip), QPointF(30, 30), Qt::NoModifier, Qt::RightButton);
  QQuickItem* note = editor_.await_item(QStringLiteral("clip_menu_locked_note"));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->property("text").toString(), QStringLiteral("Track V2 is locked"));
  for (const char* row : {"cut", "copy", "paste", "duplicate", "split", "delete", "ripple_delete"}) {
    QQuickItem* item = editor_.item(QStringLiteral("clip_menu_") + QLatin1String(row));
    ASSERT_NE(item, nullptr) << row;
    EXPECT_EQ(item->isEnabled(), std::string_view(row) == "copy") << row;
  }
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.selected_clips.length")).toInt(), 0);
  // A click on a dimmed row does nothing; Escape closes the menu.
  editor_.click(editor_.item(QStringLiteral("clip_menu_delete")));
  editor_.key(Qt::Key_Escape);
  ASSERT_TRUE(wait_until([&] { return editor_.item(QStringLiteral("clip_menu_cut")) == nullptr; }));
  editor_.settle();
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.count")).toInt(), 1);
  EXPECT_FALSE(editor_.eval(QStringLiteral("EditorState.can_undo")).toBool());
  QGuiApplication::clipboard()->clear();
  editor_.click(clip_item(editor_, locked_clip), QPointF(30, 30), Qt::NoModifier, Qt::RightButton);
  editor_.click(editor_.await_item(QStringLiteral("clip_menu_copy")));
  // The clipboard may have no data at all while the copy reaches it.
  ASSERT_TRUE(wait_until([] {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && !data->formats().isEmpty();
  }));
  EXPECT_EQ(editor_.item(QStringLiteral("clip_menu_copy")), nullptr);
  EXPECT_FALSE(editor_.eval(QStringLiteral("EditorState.can_undo")).toBool());

  // A left press on it still selects nothing; the unlocked clip's menu is as ever.
  editor_.click(clip_item(editor_, locked_clip), QPointF(30, 30));
  editor_.settle();
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.selected_clips.length")).toInt(), 0);
  editor_.click(clip_item(editor_, free_clip), QPointF(30, 30), Qt::NoModifier, Qt::RightButton);
  QQuickItem* cut = editor_.await_item(QStringLiteral("clip_menu_cut"));
  ASSERT_NE(cut, nullptr);
  EXPECT_TRUE(cut->isEnabled());
  EXPECT_TRUE(editor_.item(QStringLiteral("clip_menu_paste"))->isEnabled());
  EXPECT_EQ(editor_.item(QStringLiteral("clip_menu_locked_note")), nullptr);
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.selected_clip")).toString(), free_clip);
}

// Keys on a clip's first and last pictures, their marks drawn over the trim
// edges: a press on the mark's diamond takes the key there (a drag moves it,
// a right press removes it, no menu), and the edge above the mark trims.
TEST_F(TimelineReach, AKeyOnTheClipsFirstOrLastPictureIsTakenByItsMark) {
  QString clip;
  open([&](models::Project& p) {
    const auto s1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Sticker, "S1"));
    clip = solid(p, s1, 24, 48);
    p.clip_mut(models::ClipId{clip.toULongLong()})->transform.scale =
        models::Param::keyframed({{.t = 0, .v = 1.0f}, {.t = 12, .v = 2.0f}, {.t = 47, .v = 1.5f}});
  });
  // 16 px for two frames, past the drag distance.
  (void)editor_.eval(
      QStringLiteral("TimelineState.snapping = false; TimelineState.magnet = false; "
                     "TimelineState.zoom = 8"));
  const QString keys = QStringLiteral("%1.kf_scale.map(k => k.tick).join()").arg(clip_expr(clip));
  const QString span = QStringLiteral("%1.start + '+' + %1.duration").arg(clip_expr(clip));

  struct Case {
    const char* what;
    bool at_end;
    bool on_mark;  // on the mark's diamond, or on the edge above the mark
    Qt::MouseButton button;
    int frames;
    const char* keys;
    const char* span;
  };
  const Case cases[] = {
      {"the first picture's mark dragged", false, true, Qt::LeftButton, 2, "26,36,71", "24+48"},
      {"the first picture's mark right-pressed", false, true, Qt::RightButton, 0, "36,71", "24+48"},
      {"the last picture's mark dragged", true, true, Qt::LeftButton, -2, "24,36,69", "24+48"},
      {"the last picture's mark right-pressed", true, true, Qt::RightButton, 0, "24,36", "24+48"},
      {"the start edge above the mark dragged", false, false, Qt::LeftButton, 4, nullptr, "28+44"},
      {"the end edge above the mark dragged", true, false, Qt::LeftButton, -4, nullptr, "24+44"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    select_on_timeline(editor_, clip, QPointF(100, 10));
    QQuickItem* element = clip_item(editor_, clip);
    ASSERT_NE(editor_.await_item(QStringLiteral("ClipKeyframeMarks")), nullptr);
    const double width = element->width();
    // Inside the edge: 2 px into the first picture's half-drawn diamond, or
    // 3 px right of the last picture's diamond centre (8 px before the end).
    const QPointF at(c.at_end ? width - 3 : 2, c.on_mark ? element->height() / 2 : 6);
    if (c.button == Qt::RightButton) {
      editor_.click(element, at, Qt::NoModifier, Qt::RightButton);
    } else {
      const QPointF from = element->mapToScene(at);
      editor_.drag(from, from + QPointF(c.frames * 8, 0));
    }
    if (c.keys != nullptr) {
      EXPECT_TRUE(editor_.wait_for(keys + QStringLiteral(" === '%1'").arg(QLatin1String(c.keys))))
          << editor_.eval(keys).toString().toStdString();
    }
    EXPECT_TRUE(editor_.wait_for(span + QStringLiteral(" === '%1'").arg(QLatin1String(c.span))))
        << editor_.eval(span).toString().toStdString();
    editor_.settle();
    EXPECT_EQ(editor_.item(QStringLiteral("clip_menu_cut")), nullptr) << "the clip menu opened";
    if (editor_.item(QStringLiteral("clip_menu_cut")) != nullptr) editor_.key(Qt::Key_Escape);

    editor_.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(editor_.wait_for(keys + QStringLiteral(" === '24,36,71' && ") + span +
                                 QStringLiteral(" === '24+48'")))
        << editor_.eval(keys).toString().toStdString() << " "
        << editor_.eval(span).toString().toStdString();
  }
}

// Snap on: a ruler click just inside the selected clip's start leaves the
// playhead there, so Split stays enabled and cuts the clip where the
// playhead shows; a click by another clip's edge still snaps to it.
TEST_F(TimelineReach, SplitFollowsTheSelectionAfterARulerClickByItsEdge) {
  QString middle;
  open([&](models::Project& p) {
    const auto s1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Sticker, "S1"));
    solid(p, s1, 0, 48);
    middle = solid(p, s1, 48, 48);
    solid(p, s1, 96, 48);
  });
  ASSERT_TRUE(editor_.eval(QStringLiteral("TimelineState.snapping")).toBool());
  select_on_timeline(editor_, middle, QPointF(70, 30));
  QQuickItem* split = editor_.await_item(QStringLiteral("split_button"));
  ASSERT_NE(split, nullptr);
  seek(editor_, 50);
  editor_.settle();
  EXPECT_TRUE(split->isEnabled());
  editor_.click(split);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.count === 4")));
  EXPECT_EQ(editor_.eval(clip_expr(middle) + QStringLiteral(".duration")).toInt(), 2);

  // Outside the selection Snap takes the playhead to the edge by the press.
  QQuickItem* ruler = editor_.await_item(QStringLiteral("TimelineRuler"));
  const double ppf = num(QStringLiteral("TimelineState.zoom"));
  editor_.click(ruler, QPointF(142 * ppf + num(QStringLiteral("TimelineInteraction.scroll_x")) + 0.5, 15));
  EXPECT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.playhead === 144")))
      << editor_.eval(QStringLiteral("TimelineState.playhead")).toInt();
}

// M with the playhead inside a clip: the new marker's flag is drawn over the
// playhead's pin, in the marker's colour.
TEST_F(TimelineReach, AMarkerAddedAtThePlayheadShowsOverIt) {
  open([&](models::Project& p) {
    const auto s1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Sticker, "S1"));
    solid(p, s1, 0, 240);
  });
  seek(editor_, 60);
  editor_.key(Qt::Key_M);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1")));
  QQuickItem* flag = editor_.await_item(QStringLiteral("marker_flag"));
  ASSERT_NE(flag, nullptr);
  const QColor colour(editor_.eval(QStringLiteral("EditorState.project.timeline.markers[0].color")).toString());
  const QImage shown = editor_.grab(flag);
  ASSERT_FALSE(shown.isNull());
  const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
  EXPECT_LT(std::abs(centre.red() - colour.red()) + std::abs(centre.green() - colour.green()) +
                std::abs(centre.blue() - colour.blue()),
            24)
      << "the flag's middle shows " << centre.name().toStdString() << ", the marker is "
      << colour.name().toStdString();
}

// Home, End and the arrow keys move the playhead to a place the lanes do
// not show: the lanes scroll so that it shows.
TEST_F(TimelineReach, KeysThatMoveThePlayheadScrollTheLanesToIt) {
  open([&](models::Project& p) {
    const auto s1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Sticker, "S1"));
    solid(p, s1, 0, 2400);
  });
  const int end = editor_.eval(QStringLiteral("EditorCommands.timeline_end()")).toInt();
  ASSERT_EQ(end, 2400);
  const double viewport = num(QStringLiteral("TimelineInteraction.viewport_width"));
  ASSERT_GT(end * num(QStringLiteral("TimelineState.zoom")), 4 * viewport) << "the lanes show the whole timeline";
  const double far_right = num(QStringLiteral("-(EditorCommands.timeline_end() + 120) * TimelineState.zoom + "
                                              "TimelineInteraction.viewport_width"));
  const struct {
    const char* key_name;
    Qt::Key key;
    int from;
    double scroll;
    int to;
  } cases[] = {
      {"End", Qt::Key_End, 0, 0, end},
      {"Home", Qt::Key_Home, end, far_right, 0},
      {"Right", Qt::Key_Right, 10, far_right, 11},
      {"Left", Qt::Key_Left, end, 0, end - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key_name);
    (void)editor_.eval(QStringLiteral("TimelineState.playhead = %1; TimelineInteraction.scroll_x = %2")
                           .arg(c.from)
                           .arg(c.scroll));
    editor_.settle();
    editor_.key(c.key);
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.playhead === %1").arg(c.to)));
    editor_.settle();
    QQuickItem* lanes = editor_.item(QStringLiteral("lanes_area"));
    QQuickItem* line = editor_.item(QStringLiteral("playhead_line"));
    ASSERT_TRUE(lanes != nullptr && line != nullptr);
    const double x = line->mapToScene(QPointF(0, 0)).x();
    const double left = lanes->mapToScene(QPointF(0, 0)).x();
    EXPECT_GE(x, left);
    EXPECT_LE(x + line->width(), left + lanes->width());
  }
}

}  // namespace
}  // namespace tarvane::e2e
