// The timeline's edit-point tools under a window manager (ctest runs the
// tests named Desktop* on a private X display with openbox in its default
// configuration): each tool chosen by its key on the real keyboard, a roll,
// a slip and a slide each one drag of the real pointer, the J-cut one roll
// of the picture's cut with Shift held (no Alt, which openbox keeps for
// moving windows), and the selection of every clip after the playhead. What
// each did is read back from the saved project and from the exported movie,
// frame by frame.

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "coded_frames.hpp"
#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"
#include "x_desktop.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kShift = 0xffe1;

// The numbers of the two pictures the player shows side by side while an
// edit point is dragged, read across the middle of each half.
std::pair<int, int> two_up_codes(const QImage& frame) {
  if (frame.isNull()) return {-1, -1};
  const int half = frame.width() / 2;
  return {code_in(frame, 0, half, frame.height() / 2), code_in(frame, half, 2 * half, frame.height() / 2)};
}

// "start+length@source_start" of each clip of the saved project, clips by
// start, one row per track; the rows sorted.
std::string saved_timeline(const fs::path& project) {
  const nlohmann::json doc = nlohmann::json::parse(std::ifstream(project));
  std::vector<std::string> rows;
  for (const auto& entry : doc.at("timeline").at("tracks")) {
    std::map<std::int64_t, std::string> row;
    for (const auto& pair : entry.at(1).at("clips")) {
      const auto& clip = pair.at(1);
      const auto& range = clip.at("timeline");
      const std::int64_t start = range.at("start").at("value");
      std::string text = std::to_string(start) + "+" + std::to_string(range.at("duration").at("value").get<std::int64_t>());
      if (clip.at("content").contains("Media")) {
        text += "@" + std::to_string(clip.at("content").at("Media").at("source").at("start").at("value").get<std::int64_t>());
      }
      row[start] = text;
    }
    std::string line;
    for (const auto& [start, text] : row) line += (line.empty() ? "" : " ") + text;
    rows.push_back(line);
  }
  std::sort(rows.begin(), rows.end());
  std::string out;
  for (const std::string& line : rows) out += (out.empty() ? "" : " | ") + line;
  return out;
}

class DesktopCutEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(editor_.started());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.window()));
  }

  // The project's clips as the projection has it, in saved_timeline's form
  // (the timeline runs at the footage's 25 frames a second).
  std::string timeline() {
    return editor_
        .eval(QStringLiteral(
            "(function() { const t = EditorState.project.timeline.tracks; let rows = [];"
            " for (let i = 0; i < t.count; ++i) { const c = t.get(i).clips; let row = [];"
            "  for (let j = 0; j < c.count; ++j) { const k = c.get(j); row.push([k.start, k.start + '+' + k.duration"
            "   + (k.media !== '' ? '@' + Math.round(k.source_in_s * 25) : '')]) }"
            "  row.sort((a, b) => a[0] - b[0]); rows.push(row.map(r => r[1]).join(' ')) }"
            " return rows.join(' | ') })()"))
        .toString()
        .toStdString();
  }
  ::testing::AssertionResult shows(const std::string& want) {
    std::string seen;
    if (wait_until([&] { return (seen = timeline()) == want; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "timeline " << seen << "\n    want " << want;
  }

  // The window position of frame `frame` on lane `row`, halfway down it.
  QPointF lane_point(int row, double frame) {
    QQuickItem* lanes = editor_.await_item(QStringLiteral("lanes_content"));
    const double zoom = editor_.eval(QStringLiteral("TimelineState.zoom")).toDouble();
    const QPointF scene = lanes->mapToScene(QPointF(frame * zoom, (row + 1) * 68 + 30));
    return editor_.window()->mapToGlobal(scene);
  }
  // One drag of the real pointer along lane `row` from frame `from` by
  // `frames`, in small steps.
  void drag_frames(int row, double from, double frames) {
    const QPointF start = lane_point(row, from);
    const QPointF end = lane_point(row, from + frames);
    std::vector<QPointF> path;
    for (int i = 1; i <= 8; ++i) path.push_back(start + (end - start) * (i / 8.0));
    editor_.settle();
    x11::drag(start, path);
    editor_.settle();
  }
  void choose_tool(char key, const QString& tool) {
    x11::tap(static_cast<std::uint32_t>(key));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineTools.tool === '%1'").arg(tool)))
        << "the key " << key << " chose " << editor_.eval(QStringLiteral("TimelineTools.tool")).toString().toStdString();
    QQuickItem* button = editor_.item(tool + QStringLiteral("_tool_button"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->property("lit").toBool()) << "the toolbar does not show the " << tool.toStdString() << " tool";
  }
  void import_and_drop(const fs::path& file, int at) {
    const int count = editor_.eval(QStringLiteral("EditorState.project.media.count")).toInt();
    editor_.file_answers.push_back(QString::fromStdString(file.string()));
    (void)editor_.eval(QStringLiteral("EditorState.import_media()"));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.media.count === %1").arg(count + 1)));
    (void)editor_.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(%1).id,"
                                      " EditorState.project.timeline.tracks.get(0).id, %2, 0, false)")
                           .arg(count)
                           .arg(at));
  }

  // Two-second coded files a (0…) and b (128…), and c (0…) kept in
  // `third_` for a test to drop; a trimmed to 30 frames on the main lane
  // with b after it.
  void lay_out_a_then_b() {
    const fs::path a = home_.path() / "a.mp4";
    const fs::path b = home_.path() / "b.mp4";
    third_ = home_.path() / "c.mp4";
    ASSERT_TRUE(make_coded(a, 0));
    ASSERT_TRUE(make_coded(b, 128));
    ASSERT_TRUE(make_coded(third_, 0));
    ASSERT_TRUE(editor_.new_project_with_clip(a));
    ASSERT_TRUE(shows("0+50@0"));
    (void)editor_.eval(QStringLiteral(
        "EditorState.trim_clip(EditorState.project.timeline.tracks.get(0).clips.get(0).id, 0, 30, false)"));
    ASSERT_TRUE(shows("0+30@0"));
    ASSERT_NO_FATAL_FAILURE(import_and_drop(b, 30));
    ASSERT_TRUE(shows("0+30@0 30+50@0"));
  }

  TempHome home_{"cut-edits"};
  Editor editor_;
  fs::path third_;
};

// a | b on the main lane with the magnet on; R, then one drag of the cut;
// Y, one drag inside b, and one past the start of b's file, which stops
// there; U, one drag of b between a and c. The saved project and every
// frame of the export show each change.
TEST_F(DesktopCutEdits, RollSlipAndSlideAreEachOneDragOfTheirTool) {
  ASSERT_NO_FATAL_FAILURE(lay_out_a_then_b());
  ASSERT_TRUE(editor_.eval(QStringLiteral("TimelineState.magnet")).toBool());

  // The roll: the cut from 30 to 36 in one drag, the lane as long as
  // before. While the pointer holds, the player shows the pictures on both
  // sides of the cut as the roll makes them: a's 35th and b's 6th.
  ASSERT_NO_FATAL_FAILURE(choose_tool('r', QStringLiteral("roll")));
  {
    auto* player = qobject_cast<globals::FrameView*>(editor_.await_item(QStringLiteral("frame_image")));
    ASSERT_NE(player, nullptr);
    editor_.settle();
    x11::move_to(lane_point(0, 30));
    x11::press();
    for (int i = 1; i <= 6; ++i) x11::move_to(lane_point(0, 30 + i));
    std::pair<int, int> seen;
    EXPECT_TRUE(wait_until([&] { return (seen = two_up_codes(player->frame())) == std::pair{35, 128 + 6}; }))
        << "the player shows " << seen.first << " and " << seen.second;
    x11::release();
    editor_.settle();
  }
  ASSERT_TRUE(shows("0+36@0 36+44@6"));
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(shows("0+30@0 30+50@0")) << "the roll was not one undo step";
  editor_.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(shows("0+36@0 36+44@6"));

  // The slip: b's pictures 4 frames later in place, so it shows from 2.
  ASSERT_NO_FATAL_FAILURE(choose_tool('y', QStringLiteral("slip")));
  drag_frames(0, 55, 4);
  ASSERT_TRUE(shows("0+36@0 36+44@2"));
  // b's file has two pictures before the one b starts on: a slip 10 frames
  // on stops there while the pointer holds, and the release makes that slip.
  editor_.settle();
  x11::move_to(lane_point(0, 55));
  x11::press();
  for (int i = 1; i <= 10; ++i) x11::move_to(lane_point(0, 55 + i));
  EXPECT_TRUE(editor_.wait_for(QStringLiteral("TimelineTools.edit_frames === 2")))
      << "the slip is held at " << editor_.eval(QStringLiteral("TimelineTools.edit_frames")).toInt()
      << " frames";
  QQuickItem* chip = editor_.await_item(QStringLiteral("cut_edit_chip"));
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->property("text").toString().toStdString(), "Slip +0.08s");
  x11::release();
  editor_.settle();
  ASSERT_TRUE(shows("0+36@0 36+44@0"));
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.error_message")).toString().toStdString(), "");
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(shows("0+36@0 36+44@2"));

  // The slide: c after b, then b 4 frames later between a and c.
  ASSERT_NO_FATAL_FAILURE(import_and_drop(third_, 80));
  ASSERT_TRUE(shows("0+36@0 36+44@2 80+50@0"));
  ASSERT_NO_FATAL_FAILURE(choose_tool('u', QStringLiteral("slide")));
  drag_frames(0, 60, 4);
  ASSERT_TRUE(shows("0+40@0 40+44@2 84+46@4"));

  const fs::path project = home_.path() / "cut.tarvane";
  ASSERT_TRUE(save_as(editor_, project));
  EXPECT_EQ(saved_timeline(project), "0+40@0 40+44@2 84+46@4");

  const fs::path movie = home_.path() / "cut.mp4";
  editor_.click(editor_.await_item(QStringLiteral("export_button")));
  ASSERT_TRUE(wait_until([&] { return layer_open(editor_, "ExportDialogLayer"); }));
  editor_.file_answers.push_back(QString::fromStdString(movie.string()));
  editor_.click(editor_.await_item(QStringLiteral("browse_button")));
  ASSERT_TRUE(editor_.wait_for(
      QStringLiteral("ExportState.destination === '%1'").arg(QString::fromStdString(movie.string()))));
  click_slot(editor_, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("ExportState.export_done || ExportState.export_failed"),
                               std::chrono::seconds(240)));
  ASSERT_TRUE(editor_.eval(QStringLiteral("ExportState.export_done")).toBool())
      << editor_.eval(QStringLiteral("ExportState.status_text")).toString().toStdString();
  const std::vector<int> codes = codes_of(movie);
  ASSERT_EQ(codes.size(), 130u);
  for (int f = 0; f < 130; ++f) {
    const int want = f < 40 ? f : f < 84 ? 128 + 2 + (f - 40) : 4 + (f - 84);
    EXPECT_EQ(codes[f], want) << "frame " << f;
  }
}

// a uses 30 of its file's 50 pictures, b all of its own: a roll of their
// cut dragged 30 frames on, past a's last picture, stops there while the
// pointer holds (the line, the chip and the player show the cut at 50) and
// the release makes that roll, one undo step. With c after b, a slide of b
// dragged 30 frames on stops where a's pictures end too.
TEST_F(DesktopCutEdits, ARollOrASlideDraggedPastAFilesEndStopsThere) {
  ASSERT_NO_FATAL_FAILURE(lay_out_a_then_b());
  ASSERT_NO_FATAL_FAILURE(choose_tool('r', QStringLiteral("roll")));
  auto* player =
      qobject_cast<globals::FrameView*>(editor_.await_item(QStringLiteral("frame_image")));
  ASSERT_NE(player, nullptr);
  editor_.settle();
  x11::move_to(lane_point(0, 30));
  x11::press();
  for (int i = 1; i <= 10; ++i) x11::move_to(lane_point(0, 30 + 3 * i));
  EXPECT_TRUE(editor_.wait_for(QStringLiteral("TimelineTools.edit_frames === 20")))
      << "the roll is held at " << editor_.eval(QStringLiteral("TimelineTools.edit_frames")).toInt()
      << " frames";
  QQuickItem* chip = editor_.await_item(QStringLiteral("cut_edit_chip"));
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->property("text").toString().toStdString(), "Roll +0.80s");
  QQuickItem* line = editor_.await_item(QStringLiteral("cut_edit_line"));
  ASSERT_NE(line, nullptr);
  const double zoom = editor_.eval(QStringLiteral("TimelineState.zoom")).toDouble();
  EXPECT_NEAR(line->x() + 1, 50 * zoom, 0.5) << "the line is not at the cut's last place";
  std::pair<int, int> seen;
  EXPECT_TRUE(wait_until([&] {
    return (seen = two_up_codes(player->frame())) == std::pair{49, 128 + 20};
  })) << "the player shows "
      << seen.first << " and " << seen.second;
  x11::release();
  editor_.settle();
  ASSERT_TRUE(shows("0+50@0 50+30@20"));
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.error_message")).toString().toStdString(), "");
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(shows("0+30@0 30+50@0")) << "the roll was not one undo step";

  ASSERT_NO_FATAL_FAILURE(import_and_drop(third_, 80));
  ASSERT_TRUE(shows("0+30@0 30+50@0 80+50@0"));
  ASSERT_NO_FATAL_FAILURE(choose_tool('u', QStringLiteral("slide")));
  drag_frames(0, 55, 30);
  ASSERT_TRUE(shows("0+50@0 50+50@0 100+30@20"));
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.error_message")).toString().toStdString(), "");
}

// a | b with a crossfade on the cut: the roll tool's drag begun on the cut
// halfway down the lane, where the transition's box lies over it, rolls the
// cut as it does above the box, and the crossfade goes with it; the select
// tool's drag there trims a's end.
TEST_F(DesktopCutEdits, ADragOnTheCutUnderATransitionRollsOrTrimsIt) {
  ASSERT_NO_FATAL_FAILURE(lay_out_a_then_b());
  const QString transitions =
      QStringLiteral("EditorState.project.timeline.tracks.get(0).transitions");
  (void)editor_.eval(
      QStringLiteral("EffectsState.add_transition(EditorState.project.timeline.tracks.get(0)"
                     ".clips.get(0).id, 'crossfade', 0)"));
  ASSERT_TRUE(editor_.wait_for(
      transitions + QStringLiteral(".length === 1 && %1[0].cut_tick === 30").arg(transitions)));

  ASSERT_NO_FATAL_FAILURE(choose_tool('r', QStringLiteral("roll")));
  drag_frames(0, 30, 6);
  ASSERT_TRUE(shows("0+36@0 36+44@6"));
  EXPECT_TRUE(editor_.wait_for(
      transitions + QStringLiteral(".length === 1 && %1[0].cut_tick === 36").arg(transitions)))
      << "the crossfade did not go with the cut";
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(shows("0+30@0 30+50@0"));

  ASSERT_NO_FATAL_FAILURE(choose_tool('v', QStringLiteral("select")));
  drag_frames(0, 29.7, -4);
  EXPECT_TRUE(shows("0+26@0 26+50@0"));
}

// The two pictures of a roll, a slip or a slide are shown only while the
// pointer holds: each gesture released (the roll pressed on the second
// clip's side of the cut), the player shows the playhead's picture again,
// and goes on showing it once the worker has served what the release sent
// (a marker added after it, seen in the project, is served after it).
TEST_F(DesktopCutEdits, EachToolsReleaseBringsThePlayheadsPictureBack) {
  ASSERT_NO_FATAL_FAILURE(lay_out_a_then_b());
  ASSERT_NO_FATAL_FAILURE(import_and_drop(third_, 80));
  ASSERT_TRUE(shows("0+30@0 30+50@0 80+50@0"));
  seek(editor_, 10);
  auto* player = qobject_cast<globals::FrameView*>(editor_.await_item(QStringLiteral("frame_image")));
  ASSERT_NE(player, nullptr);
  const auto playhead_picture = [&] {
    const QImage frame = player->frame();
    return frame.isNull() ? -1 : code_in(frame, 0, frame.width(), frame.height() / 2);
  };
  ASSERT_TRUE(wait_until([&] { return playhead_picture() == 10; })) << "the player shows " << playhead_picture();

  struct Gesture {
    char key;
    QString tool;
    double from;  // where the drag starts and how many frames it goes on
    int frames;
    std::pair<int, int> held;  // the two pictures while the pointer holds
    std::string after;
  };
  const Gesture gestures[] = {
      {'r', QStringLiteral("roll"), 30.4, 6, {35, 128 + 6}, "0+36@0 36+44@6 80+50@0"},
      {'y', QStringLiteral("slip"), 55, 4, {128 + 2, 128 + 45}, "0+36@0 36+44@2 80+50@0"},
      {'u', QStringLiteral("slide"), 55, 4, {39, 4}, "0+40@0 40+44@2 84+46@4"},
  };
  const QString markers = QStringLiteral("EditorState.project.timeline.markers.length");
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.tool.toStdString());
    ASSERT_NO_FATAL_FAILURE(choose_tool(g.key, g.tool));
    editor_.settle();
    x11::move_to(lane_point(0, g.from));
    x11::press();
    for (int i = 1; i <= g.frames; ++i) x11::move_to(lane_point(0, g.from + i));
    std::pair<int, int> seen;
    EXPECT_TRUE(wait_until([&] { return (seen = two_up_codes(player->frame())) == g.held; }))
        << "while held the player shows " << seen.first << " and " << seen.second;
    x11::release();
    editor_.settle();
    ASSERT_TRUE(shows(g.after));
    // A marker of its own frame (the playhead's has one from the last
    // gesture) is served after what the release sent.
    const int before = editor_.eval(markers).toInt();
    (void)editor_.eval(QStringLiteral("TimelineState.add_marker('', %1, '')").arg(1000 + before));
    ASSERT_TRUE(editor_.wait_for(markers + QStringLiteral(" === %1").arg(before + 1)));
    EXPECT_EQ(playhead_picture(), 10) << "after the release the player shows " << two_up_codes(player->frame()).first
                                      << " and " << two_up_codes(player->frame()).second;
  }
}

// A click edits nothing, wherever it lands and whichever tool is chosen:
// with snapping on and the playhead two frames from the edge, the cut or
// the clip clicked, a click on c's end edge (select tool), on the cut
// between a and b (roll) and inside b (slide, slip), each press nudged by a
// pixel as a hand does, leaves every clip where it was, where the edge or
// the clip would snap to the playhead as soon as it is dragged. A drag of
// a's end edge then trims it to the playhead.
TEST_F(DesktopCutEdits, AClickOnAnEdgeOrInsideAClipEditsNothing) {
  ASSERT_NO_FATAL_FAILURE(lay_out_a_then_b());
  ASSERT_NO_FATAL_FAILURE(import_and_drop(third_, 80));
  const std::string laid_out = "0+30@0 30+50@0 80+50@0";
  ASSERT_TRUE(shows(laid_out));
  ASSERT_TRUE(editor_.eval(QStringLiteral("TimelineState.snapping")).toBool());

  struct Click {
    char key;
    QString tool;
    double at;  // the frame clicked
    int playhead;
  };
  const Click clicks[] = {
      {'v', QStringLiteral("select"), 129.7, 128},
      {'r', QStringLiteral("roll"), 30.3, 32},
      {'u', QStringLiteral("slide"), 55, 32},
      {'y', QStringLiteral("slip"), 55, 32},
  };
  const QString markers = QStringLiteral("EditorState.project.timeline.markers.length");
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.tool.toStdString());
    // The ruler snaps a click this near an edge to it: set with snapping off.
    (void)editor_.eval(QStringLiteral("TimelineState.snapping = false"));
    seek(editor_, c.playhead);
    (void)editor_.eval(QStringLiteral("TimelineState.snapping = true"));
    ASSERT_NO_FATAL_FAILURE(choose_tool(c.key, c.tool));
    editor_.settle();
    const QPointF at = lane_point(0, c.at);
    x11::move_to(at);
    x11::press();
    x11::move_to(at + QPointF(1, 0));
    x11::release();
    editor_.settle();
    // What the release sent is served before the marker added after it, at
    // a frame of its own (a second marker at one frame is not made).
    const int before = editor_.eval(markers).toInt();
    (void)editor_.eval(QStringLiteral("TimelineState.add_marker('', %1, '')").arg(1000 + before));
    ASSERT_TRUE(editor_.wait_for(markers + QStringLiteral(" === %1").arg(before + 1)));
    EXPECT_EQ(timeline(), laid_out);
    if (timeline() !=
        laid_out) {  // the next click starts from the same place: the marker and the edit undone
      editor_.key(Qt::Key_Z, Qt::ControlModifier);
      editor_.key(Qt::Key_Z, Qt::ControlModifier);
      ASSERT_TRUE(shows(laid_out));
    }
  }

  ASSERT_NO_FATAL_FAILURE(choose_tool('v', QStringLiteral("select")));
  drag_frames(0, 29.7, 4);
  EXPECT_TRUE(shows("0+32@0 32+50@0 82+50@0"));
}

// A picture with its sound detached and split at 25: with the roll tool and
// Shift held, one drag of the picture's cut to 35 leaves the sound's cut at
// 25 (the J-cut). Then A selects every clip from the playhead on and Shift+A
// those of the track under the pointer only.
TEST_F(DesktopCutEdits, AJCutIsOneRollWithShiftAndSelectForwardTakesTheRest) {
  const fs::path a = home_.path() / "talk.mp4";
  ASSERT_TRUE(make_coded(a, 0, "-f lavfi -i sine=frequency=440:duration=2"));
  ASSERT_TRUE(editor_.new_project_with_clip(a));
  ASSERT_TRUE(shows("0+50@0"));
  const QString first = editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id")).toString();
  select_on_timeline(editor_, first);
  editor_.key(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(shows("0+50@0 | 0+50@0"));
  seek(editor_, 25);
  select_on_timeline(editor_, first);
  editor_.key(Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(shows("0+25@0 25+25@25 | 0+25@0 25+25@25"));

  ASSERT_NO_FATAL_FAILURE(choose_tool('r', QStringLiteral("roll")));
  x11::key_down(kShift);
  drag_frames(0, 25, 10);
  x11::key_up(kShift);
  ASSERT_TRUE(shows("0+35@0 35+15@35 | 0+25@0 25+25@25"));
  const fs::path project = home_.path() / "jcut.tarvane";
  ASSERT_TRUE(save_as(editor_, project));
  EXPECT_EQ(saved_timeline(project), "0+25@0 25+25@25 | 0+35@0 35+15@35");

  // From the playhead at 30: the second picture and the second sound (the
  // first picture lies under the playhead too).
  seek(editor_, 30);
  ASSERT_NO_FATAL_FAILURE(choose_tool('v', QStringLiteral("select")));
  x11::move_to(lane_point(1, 40));
  x11::tap('a');
  EXPECT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 3")))
      << editor_.eval(QStringLiteral("TimelineState.selected_clips.join(',')")).toString().toStdString();
  x11::key_down(kShift);
  x11::tap('a');
  x11::key_up(kShift);
  EXPECT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 1 && "
                                              "TimelineState.selected_clips[0] === "
                                              "EditorState.project.timeline.tracks.get(1).clips.get(1).id")))
      << editor_.eval(QStringLiteral("TimelineState.selected_clips.join(',')")).toString().toStdString();
}

// With snapping on, a roll dragged to a frame short of the playhead lands
// on it, and so does a slid clip's start, the guide drawn while the pointer
// holds; a roll held at the lanes' right edge scrolls them and goes on past
// what was in view, as a move or a trim does.
TEST_F(DesktopCutEdits, RollAndSlideSnapAndTheLanesScrollAtTheEdge) {
  const fs::path a = home_.path() / "a.mp4";
  const fs::path b = home_.path() / "b.mp4";
  const fs::path c = home_.path() / "c.mp4";
  ASSERT_TRUE(make_coded(a, 0, {}, 8));
  ASSERT_TRUE(make_coded(b, 128, {}, 8));
  ASSERT_TRUE(make_coded(c, 0, {}, 8));
  ASSERT_TRUE(editor_.new_project_with_clip(a));
  ASSERT_TRUE(shows("0+200@0"));
  (void)editor_.eval(QStringLiteral(
      "EditorState.trim_clip(EditorState.project.timeline.tracks.get(0).clips.get(0).id, 0, 30, false)"));
  ASSERT_TRUE(shows("0+30@0"));
  ASSERT_NO_FATAL_FAILURE(import_and_drop(b, 30));
  ASSERT_TRUE(shows("0+30@0 30+200@0"));
  (void)editor_.eval(QStringLiteral(
      "EditorState.trim_clip(EditorState.project.timeline.tracks.get(0).clips.get(1).id, 30, 50, false)"));
  ASSERT_TRUE(shows("0+30@0 30+50@0"));
  ASSERT_NO_FATAL_FAILURE(import_and_drop(c, 80));
  ASSERT_TRUE(shows("0+30@0 30+50@0 80+200@0"));
  (void)editor_.eval(QStringLiteral("EditorState.trim_clip(EditorState.project.timeline.tracks.get(0).clips.get(2).id,"
                                    " 80, 50, false)"));
  ASSERT_TRUE(shows("0+30@0 30+50@0 80+50@0"));
  ASSERT_TRUE(editor_.eval(QStringLiteral("TimelineState.snapping")).toBool());

  // The roll: released a frame short of the playhead at 40, the cut goes to 40.
  seek(editor_, 40);
  ASSERT_NO_FATAL_FAILURE(choose_tool('r', QStringLiteral("roll")));
  editor_.settle();
  x11::move_to(lane_point(0, 30));
  x11::press();
  for (int i = 1; i <= 9; ++i) x11::move_to(lane_point(0, 30 + i));
  EXPECT_TRUE(wait_until([&] {
    QQuickItem* line = editor_.item(QStringLiteral("CutEditSnapLine"));
    return line != nullptr && line->property("active").toBool();
  })) << "no snap guide while the roll holds by the playhead";
  x11::release();
  editor_.settle();
  ASSERT_TRUE(shows("0+40@0 40+40@10 80+50@0"));

  // The slide: b dragged 6 frames starts at the playhead at 47.
  seek(editor_, 47);
  ASSERT_NO_FATAL_FAILURE(choose_tool('u', QStringLiteral("slide")));
  drag_frames(0, 60, 6);
  ASSERT_TRUE(shows("0+47@0 47+40@10 87+43@7"));

  // c made longer; zoomed in, the cut between b and c at the left of the
  // view, the pointer taken to the right edge and held: the lanes scroll
  // and the cut follows.
  (void)editor_.eval(QStringLiteral("EditorState.trim_clip(EditorState.project.timeline.tracks.get(0).clips.get(2).id,"
                                    " 87, 150, false)"));
  ASSERT_TRUE(shows("0+47@0 47+40@10 87+150@7"));
  (void)editor_.eval(QStringLiteral("EditorCommands.zoom_to(20)"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.zoom === 20")));
  (void)editor_.eval(QStringLiteral("TimelineInteraction.scroll_x = -(87 * 20 - 100)"));
  editor_.settle();
  ASSERT_NO_FATAL_FAILURE(choose_tool('r', QStringLiteral("roll")));
  QQuickItem* lanes = editor_.await_item(QStringLiteral("lanes_area"));
  ASSERT_NE(lanes, nullptr);
  const QPointF press = lane_point(0, 87);
  // Eight pixels into the edge zone: a slow scroll.
  const QPointF edge = editor_.window()->mapToGlobal(lanes->mapToScene(QPointF(lanes->width() - 24, 0)));
  const QPointF to(edge.x(), press.y());
  const double scroll_before = editor_.eval(QStringLiteral("TimelineInteraction.scroll_x")).toDouble();
  const int edge_frame = 87 + static_cast<int>((to.x() - press.x()) / 20);
  x11::move_to(press);
  x11::press();
  for (int i = 1; i <= 8; ++i) x11::move_to(press + (to - press) * (i / 8.0));
  EXPECT_TRUE(editor_.wait_for(QStringLiteral("TimelineInteraction.scroll_x < %1").arg(scroll_before - 200)))
      << "the lanes did not scroll at the edge";
  x11::release();
  editor_.settle();
  const double scrolled = scroll_before - editor_.eval(QStringLiteral("TimelineInteraction.scroll_x")).toDouble();
  int cut = 0;
  EXPECT_TRUE(wait_until([&] {
    cut = editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(2).start")).toInt();
    return cut > edge_frame + 5;
  })) << "the roll stopped at " << cut << ", where the pointer was (" << edge_frame << ")";
  EXPECT_NEAR(cut, edge_frame + scrolled / 20, 3);
}

}  // namespace
}  // namespace tarvane::e2e
