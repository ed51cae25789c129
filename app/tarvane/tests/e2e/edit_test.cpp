// Editing on the timeline with the mouse and the keyboard: split at the
// playhead, an edge trim, a ripple delete, a move that snaps to its
// neighbour, a linked pair moved as one, and a marker; each step undone and
// redone. After every change the clips the lanes draw, the player's frame
// and the inspector's body follow the project. Ctrl+D selects the copies it
// places, so the nudge, Delete or drag that follows acts on them.

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// The timeline as the project has it: per track, "name@start+length" of each clip by start.
const QString kModel = QStringLiteral(
    "(function() { const t = EditorState.project.timeline.tracks; let rows = [];"
    " for (let i = 0; i < t.count; ++i) { const c = t.get(i).clips; let row = [];"
    "  for (let j = 0; j < c.count; ++j) { const k = c.get(j); row.push([k.start, k.name + '@' + k.start + '+' + k.duration]) }"
    "  row.sort((a, b) => a[0] - b[0]); rows.push(row.map(r => r[1]).join(' ')) }"
    " return rows.join(' | ') })()");

class EditScenario : public ::testing::Test {
 protected:
  // The timeline as the lanes draw it, in the same form as kModel.
  std::string drawn() {
    editor_.settle();
    std::map<int, std::vector<std::pair<int, std::string>>> lanes;
    for (QQuickItem* clip : clips()) {
      const double per_frame = clip->property("px_per_frame").toDouble();
      const int start = static_cast<int>(std::lround(clip->x() / per_frame));
      const int length = static_cast<int>(std::lround(clip->width() / per_frame));
      const QString name = editor_.eval(QStringLiteral("clip.name"), clip).toString();
      lanes[clip->property("lane_index").toInt()].emplace_back(
          start, name.toStdString() + "@" + std::to_string(start) + "+" + std::to_string(length));
    }
    std::string out;
    for (auto& [lane, row] : lanes) {
      std::sort(row.begin(), row.end());
      if (!out.empty()) out += " | ";
      for (std::size_t i = 0; i < row.size(); ++i) out += (i > 0 ? " " : "") + row[i].second;
    }
    return out;
  }

  std::vector<QQuickItem*> clips() {
    std::vector<QQuickItem*> found;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* at) {
      if (!at->isVisible()) return;
      if (QString::fromLatin1(at->metaObject()->className()).startsWith(QStringLiteral("TimelineClip_"))) {
        found.push_back(at);
        return;
      }
      for (QQuickItem* child : at->childItems()) visit(child);
    };
    visit(editor_.window()->contentItem());
    return found;
  }

  // The drawn clip of `name` that starts at `start`.
  QQuickItem* clip_at(const QString& name, int start) {
    for (QQuickItem* clip : clips()) {
      if (clip->property("start_frame").toInt() == start && editor_.eval(QStringLiteral("clip.name"), clip).toString() == name) {
        return clip;
      }
    }
    ADD_FAILURE() << "no clip " << name.toStdString() << " at " << start;
    return nullptr;
  }

  // The colour at the centre of the player's frame.
  std::string player_colour() {
    const QImage frame = player_->frame();
    if (frame.isNull()) return "none";
    const QColor c = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    if (c.red() > c.green() + 80 && c.red() > c.blue() + 80) return "red";
    if (c.blue() > c.red() + 80 && c.blue() > c.green() + 80) return "blue";
    if (qGray(c.rgb()) < 30) return "black";
    return "other";
  }

  // Waits until the project, the lanes and the player show `timeline` and
  // `colour`, and the player's end read-out matches the timeline's end.
  ::testing::AssertionResult shows(const std::string& timeline, const std::string& colour) {
    std::string model;
    if (!wait_until([&] { return (model = editor_.eval(kModel).toString().toStdString()) == timeline; })) {
      return ::testing::AssertionFailure() << "project: " << model << "\n want: " << timeline;
    }
    std::string lanes;
    if (!wait_until([&] { return (lanes = drawn()) == timeline; })) {
      return ::testing::AssertionFailure() << "lanes: " << lanes << "\n want: " << timeline;
    }
    std::string seen;
    if (!wait_until([&] { return (seen = player_colour()) == colour; })) {
      return ::testing::AssertionFailure() << "player shows " << seen << ", want " << colour << " at frame "
                                           << editor_.eval(QStringLiteral("TimelineState.playhead")).toInt();
    }
    const QString end = editor_.eval(QStringLiteral(
        "TimeFormat.format_timecode(TimeFormat.timeline_end_frame(EditorState.project.timeline),"
        " EditorState.project.timeline.fps_num, EditorState.project.timeline.fps_den,"
        " EditorState.project.timeline.drop_frame)")).toString();
    QQuickItem* end_time = editor_.item(QStringLiteral("end_time"), player_->parentItem()->parentItem());
    const QString read_out = end_time != nullptr ? end_time->property("text").toString() : QString();
    if (read_out != end) {
      return ::testing::AssertionFailure() << "the player's end read-out is " << read_out.toStdString() << ", not "
                                           << end.toStdString();
    }
    return ::testing::AssertionSuccess();
  }

  // The inspector shows the visual body of the selected clip, or the empty
  // body while nothing is selected.
  ::testing::AssertionResult inspector_follows() {
    const QString selected = editor_.eval(QStringLiteral("TimelineState.selected_clip")).toString();
    const QString body = selected.isEmpty() ? QStringLiteral("InspectorEmptyBody") : QStringLiteral("InspectorVisualBranch");
    QQuickItem* loader = nullptr;
    if (!wait_until([&] {
          loader = editor_.item(body);
          return loader != nullptr && editor_.eval(QStringLiteral("item !== null"), loader).toBool();
        })) {
      return ::testing::AssertionFailure() << "the inspector does not show " << body.toStdString();
    }
    if (!selected.isEmpty() && editor_.eval(QStringLiteral("item.clip.id"), loader).toString() != selected) {
      return ::testing::AssertionFailure() << "the inspector shows clip "
                                           << editor_.eval(QStringLiteral("item.clip.id"), loader).toString().toStdString()
                                           << ", not the selected " << selected.toStdString();
    }
    return ::testing::AssertionSuccess();
  }

  // Ctrl+Z brings `before` back and Ctrl+Shift+Z `after`.
  void undo_and_redo(const std::string& before, const std::string& before_colour, const std::string& after,
                     const std::string& after_colour) {
    editor_.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(shows(before, before_colour)) << "after undo";
    editor_.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(shows(after, after_colour)) << "after redo";
  }

  void drag_by(QQuickItem* item, QPointF from, double dx) {
    const QPointF at = item->mapToScene(from);
    editor_.drag(at, at + QPointF(dx, 0));
  }

  double px_per_frame() { return editor_.eval(QStringLiteral("TimelineState.zoom")).toDouble(); }

  // A new project whose main lane holds a red and a blue clip of 90 frames
  // each, back to back, with the magnet on.
  void open_red_then_blue() {
    const fs::path red = home_.path() / "red.mp4";
    const fs::path blue = home_.path() / "blue.mp4";
    for (const auto& [file, colour] : {std::pair{red, "red"}, std::pair{blue, "blue"}}) {
      ASSERT_TRUE(workers::testing::run_ffmpeg(std::string("-f lavfi -i color=c=") + colour +
                                               ":size=320x180:rate=24:duration=3.75 -pix_fmt yuv420p " +
                                               file.string()));
    }
    ASSERT_TRUE(editor_.started());
    ASSERT_TRUE(editor_.new_project_with_clip(red));
    editor_.file_answers.push_back(QString::fromStdString(blue.string()));
    (void)editor_.eval(QStringLiteral("EditorState.import_media()"));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
    const int d =
        editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).duration")).toInt();
    ASSERT_EQ(d, 90);
    (void)editor_.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(1).id,"
                                      " EditorState.project.timeline.tracks.get(0).id, 90, 0, false)"));
    player_ = qobject_cast<globals::FrameView*>(editor_.await_item(QStringLiteral("frame_image")));
    ASSERT_NE(player_, nullptr);
    ASSERT_TRUE(shows("red@0+90 blue@90+90", "red"));
    ASSERT_TRUE(editor_.eval(QStringLiteral("TimelineState.magnet")).toBool());
  }

  TempHome home_{"edit"};
  Editor editor_;
  globals::FrameView* player_ = nullptr;
};

TEST_F(EditScenario, SplitTrimRippleDeleteSnapLinkAndMarkWithUndoAndRedo) {
  ASSERT_NO_FATAL_FAILURE(open_red_then_blue());
  const double ppf = px_per_frame();

  // The playhead goes to frame 45 with a press on the ruler.
  QQuickItem* ruler = editor_.await_item(QStringLiteral("seek_area"));
  ASSERT_NE(ruler, nullptr);
  editor_.click(ruler, QPointF(45 * ppf + 0.5, ruler->height() / 2));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.playhead === 45")))
      << editor_.eval(QStringLiteral("TimelineState.playhead")).toInt();

  // Split: select the red clip, Ctrl+B.
  editor_.click(clip_at(QStringLiteral("red"), 0));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 1")));
  EXPECT_TRUE(inspector_follows());
  editor_.key(Qt::Key_B, Qt::ControlModifier);
  const std::string split = "red@0+45 red@45+45 blue@90+90";
  ASSERT_TRUE(shows(split, "red"));
  EXPECT_TRUE(inspector_follows());
  // Ctrl+B again: the first half, still selected, ends at the playhead, so
  // there is nothing to cut and nothing to say, and Ctrl+Z takes back the
  // split (a message would swallow the keys).
  ASSERT_TRUE(editor_.wait_for(QStringLiteral(
      "EditorCommands.has_selected_clip() && !EditorCommands.playhead_in_selected_clip()")));
  editor_.key(Qt::Key_B, Qt::ControlModifier);
  undo_and_redo("red@0+90 blue@90+90", "red", split, "red");
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.error_message")).toString().toStdString(), "");

  // Ctrl+B with nothing selected: at the cut it says the clips are cut there
  // already; ten frames on it cuts the clip there, and Ctrl+Z takes it back.
  editor_.key(Qt::Key_Escape);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clip === ''")));
  editor_.key(Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral(
      "EditorState.error_message === \"Couldn't split at the playhead: the clips at the playhead are already cut "
      "there.\"")))
      << editor_.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  editor_.click(editor_.await_item(QStringLiteral("ok_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.error_message === ''")));
  editor_.click(ruler, QPointF(55 * ppf + 0.5, ruler->height() / 2));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.playhead === 55")));
  editor_.key(Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(shows("red@0+45 red@45+10 red@55+35 blue@90+90", "red"));
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(shows(split, "red"));

  // Ctrl+B with the first half selected while the playhead is over the
  // second: it says so and cuts nothing.
  editor_.click(clip_at(QStringLiteral("red"), 0));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 1")));
  editor_.key(Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral(
      "EditorState.error_message === \"Couldn't split at the playhead: the playhead is not over the selected "
      "clip.\"")))
      << editor_.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  editor_.click(editor_.await_item(QStringLiteral("ok_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.error_message === ''")));
  ASSERT_TRUE(shows(split, "red"));
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.playhead")).toInt(), 55);

  // Trim: the right edge of the second half dragged 10 frames left; the
  // magnet closes the gap behind it on the main track.
  QQuickItem* tail = clip_at(QStringLiteral("red"), 45);
  ASSERT_NE(tail, nullptr);
  QQuickItem* edge = editor_.item(QStringLiteral("right_edge"), tail);
  ASSERT_NE(edge, nullptr);
  drag_by(edge, QPointF(edge->width() / 2, edge->height() / 2), -10 * ppf);
  const std::string trimmed = "red@0+45 red@45+35 blue@80+90";
  ASSERT_TRUE(shows(trimmed, "red"));
  EXPECT_TRUE(inspector_follows());
  undo_and_redo(split, "red", trimmed, "red");

  // Ripple delete: the first half selected and deleted; the rest closes up,
  // so the playhead now stands in the blue clip.
  editor_.click(clip_at(QStringLiteral("red"), 0));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clip !== ''")));
  editor_.key(Qt::Key_Delete);
  const std::string rippled = "red@0+35 blue@35+90";
  ASSERT_TRUE(shows(rippled, "blue"));
  EXPECT_TRUE(inspector_follows());
  undo_and_redo(trimmed, "red", rippled, "blue");

  // Move with snapping, magnet off: the red clip dragged to just past the
  // blue clip's end lands on that end.
  editor_.click(editor_.await_item(QStringLiteral("magnet_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.magnet")));
  QQuickItem* red_clip = clip_at(QStringLiteral("red"), 0);
  ASSERT_NE(red_clip, nullptr);
  drag_by(red_clip, QPointF(red_clip->width() / 2, red_clip->height() / 2), 127 * ppf);
  const std::string snapped = "blue@35+90 red@125+35";
  ASSERT_TRUE(shows(snapped, "blue"));
  EXPECT_TRUE(inspector_follows());
  undo_and_redo(rippled, "blue", snapped, "blue");

  // A project whose two clips are linked: saved, linked in its file, opened.
  const fs::path project = home_.path() / "cut.tarvane";
  editor_.file_answers.push_back(QString::fromStdString(project.string()));
  editor_.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  {
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(project));
    const std::function<void(nlohmann::json&)> link_all = [&](nlohmann::json& node) {
      if (node.is_object() && node.contains("link") && node.contains("timeline")) node["link"] = 7;
      for (auto& child : node) {
        if (child.is_structured()) link_all(child);
      }
    };
    link_all(doc);
    std::ofstream(project) << doc.dump();
  }
  editor_.file_answers.push_back(QString::fromStdString(project.string()));
  editor_.key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).link !== ''")));
  // The opened project starts at frame 0, before its clips; back to frame 45.
  ASSERT_TRUE(shows(snapped, "black"));
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.playhead")).toInt(), 0);
  editor_.click(ruler, QPointF(45 * ppf + 0.5, ruler->height() / 2));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.playhead === 45")));
  ASSERT_TRUE(shows(snapped, "blue"));

  // A click on one selects both; dragging it moves both by the same amount,
  // which leaves the playhead in the gap before them.
  editor_.click(clip_at(QStringLiteral("blue"), 35));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  EXPECT_TRUE(inspector_follows());
  QQuickItem* blue_clip = clip_at(QStringLiteral("blue"), 35);
  ASSERT_NE(blue_clip, nullptr);
  drag_by(blue_clip, QPointF(blue_clip->width() / 2, blue_clip->height() / 2), 20 * ppf);
  const std::string grouped = "blue@55+90 red@145+35";
  ASSERT_TRUE(shows(grouped, "black"));
  EXPECT_TRUE(inspector_follows());
  undo_and_redo(snapped, "blue", grouped, "black");

  // M adds a marker at the playhead, which the ruler shows.
  editor_.key(Qt::Key_M);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1")));
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.project.timeline.markers[0].tick")).toInt(), 45);
  ASSERT_NE(editor_.await_item(QStringLiteral("marker_flag")), nullptr);
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 0")));
  EXPECT_TRUE(wait_until([&] { return editor_.item(QStringLiteral("marker_flag")) == nullptr; }));
  editor_.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1")));
  EXPECT_NE(editor_.await_item(QStringLiteral("marker_flag")), nullptr);
  EXPECT_TRUE(shows(grouped, "black"));
}

// The speed list on the magnetic main lane: the red clip at 0.5x pushes the
// blue one back, at 2x pulls it in, and one Ctrl+Z takes either back.
TEST_F(EditScenario, RateOnTheMagneticMainLaneKeepsTheLanePackedAndOneUndoTakesItBack) {
  ASSERT_NO_FATAL_FAILURE(open_red_then_blue());
  editor_.click(clip_at(QStringLiteral("red"), 0));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 1")));
  const struct {
    const char* rate;
    std::string timeline;
  } rates[] = {{"0.5x", "red@0+180 blue@180+90"}, {"2x", "red@0+45 blue@45+90"}};
  for (const auto& r : rates) {
    QQuickItem* speed = editor_.await_item(QStringLiteral("VisualSpeedBranch"));
    ASSERT_NE(speed, nullptr);
    scroll_into_view(editor_, editor_.item(QStringLiteral("rate_select"), speed));
    choose(editor_, speed, QStringLiteral("rate_select"), QString::fromLatin1(r.rate));
    EXPECT_TRUE(shows(r.timeline, "red")) << r.rate;
    EXPECT_EQ(editor_.item(QStringLiteral("rate_select"), speed)->property("value").toString(),
              QString::fromLatin1(r.rate));
    editor_.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(shows("red@0+90 blue@90+90", "red")) << "after undo of " << r.rate;
    EXPECT_TRUE(inspector_follows());
  }
}


// The red clip's position keyed at frames 10 and 80 and a transition to the
// blue clip; its right edge dragged 20 frames left with the magnet on: the
// transition stays, the key at 80 (past the clip's end now) leads nowhere,
// and a copy pasted after the blue clip has the red clip's keys.
TEST_F(EditScenario, ATrimKeepsTheTransitionAndLeavesNoControlOutsideTheClipAndACopyKeepsItsKeys) {
  ASSERT_NO_FATAL_FAILURE(open_red_then_blue());
  const QString red = editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id")).toString();
  const QString red_clip = clip_expr(red);
  select_on_timeline(editor_, red);
  open_category(editor_, QStringLiteral("Transitions"));
  click_first_catalogue_tile(editor_);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).transitions.length === 1")));

  select_on_timeline(editor_, red);
  QQuickItem* position_x = editor_.await_item(QStringLiteral("position_x_row"));
  ASSERT_NE(position_x, nullptr);
  scroll_into_view(editor_, position_x);
  seek(editor_, 10);
  enter_value(editor_, position_x, QStringLiteral("-40"));
  ASSERT_TRUE(editor_.wait_for(red_clip + QStringLiteral(".position_x < 0")));
  editor_.click(editor_.item(QStringLiteral("keyframe_toggle"), position_x));
  ASSERT_TRUE(editor_.wait_for(red_clip + QStringLiteral(".kf_position.length === 1")));
  seek(editor_, 80);
  enter_value(editor_, position_x, QStringLiteral("40"));
  ASSERT_TRUE(editor_.wait_for(red_clip + QStringLiteral(".kf_position.length === 2")));

  QQuickItem* edge = editor_.item(QStringLiteral("right_edge"), clip_at(QStringLiteral("red"), 0));
  ASSERT_NE(edge, nullptr);
  // Above the transition's box, which sits over the junction.
  drag_by(edge, QPointF(edge->width() / 2, 4), -20 * px_per_frame());
  ASSERT_TRUE(shows("red@0+70 blue@70+90", "blue"));
  EXPECT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).transitions.length === 1")));

  seek(editor_, 30);
  select_on_timeline(editor_, red);
  position_x = editor_.await_item(QStringLiteral("position_x_row"));
  ASSERT_NE(position_x, nullptr);
  scroll_into_view(editor_, position_x);
  editor_.click(editor_.item(QStringLiteral("next_keyframe"), position_x));
  editor_.settle();
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.playhead")).toInt(), 30);

  editor_.key(Qt::Key_C, Qt::ControlModifier);
  seek(editor_, 160);
  editor_.key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(shows("red@0+70 blue@70+90 red@160+70", "red"));
  const QString pasted = editor_.eval(QStringLiteral(
      "(function() { const c = EditorState.project.timeline.tracks.get(0).clips;"
      " for (let i = 0; i < c.count; ++i) if (c.get(i).start === 160) return c.get(i).id; return '' })()")).toString();
  ASSERT_FALSE(pasted.isEmpty());
  EXPECT_TRUE(editor_.wait_for(clip_expr(pasted) + QStringLiteral(".kf_position.length === 2")));
  EXPECT_EQ(editor_.eval(clip_expr(pasted) + QStringLiteral(".position_x")).toDouble(),
            editor_.eval(red_clip + QStringLiteral(".position_x")).toDouble());
}

const QString kEveryClipId = every_clip_id_expr();
const QString kSelectedIds =
    QStringLiteral("TimelineState.selected_clips.slice().sort().join(',')");

struct DuplicateCase {
  const char* name;
  int pictures;     // one second each, one after the other on V1, all selected
  bool with_sound;  // the first picture's sound on A1, linked to it
};

TEST(DuplicateSelection, TheCopiesBecomeTheSelection) {
  const DuplicateCase cases[] = {
      {"one clip", 1, false},
      {"two clips", 2, false},
      {"a linked picture and sound", 1, true},
  };
  for (const DuplicateCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home("duplicate-selection");
    const models::Rational rate{25, 1};
    models::Project p = models::Project::new_("copies", rate);
    models::MediaSource m;
    m.id = models::next_media_id();
    m.path = workers::testing::media().video;
    m.width = 160;
    m.height = 90;
    m.frame_rate = rate;
    m.duration = {25, rate};
    m.has_audio = true;
    const models::MediaId media = p.insert_media(m);
    const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    const auto a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
    const models::TimeRange second{{0, rate}, {25, rate}};
    QStringList pictures;
    for (int i = 0; i < c.pictures; ++i) {
      const auto picture = p.add_clip(v1, media, second, {25 * i, rate});
      ASSERT_TRUE(picture.has_value());
      pictures.push_back(QString::number(picture->value));
    }
    if (c.with_sound) {
      const auto sound = p.add_clip(a1, media, second, {0, rate});
      ASSERT_TRUE(sound.has_value());
      const std::uint64_t link = models::next_link_group();
      p.clip_mut(models::ClipId{pictures.front().toULongLong()})->link = link;
      p.clip_mut(*sound)->link = link;
    }
    const fs::path file = home.path() / "copies.tarvane";
    ASSERT_TRUE(models::persist::write_project(p, file).has_value());

    Editor editor;
    ASSERT_TRUE(editor.started());
    editor.file_answers.push_back(QString::fromStdString(file.string()));
    editor.key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(
        QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count > 0")));
    select_on_timeline(editor, pictures.front());
    for (qsizetype i = 1; i < pictures.size(); ++i)
      editor.click(clip_item(editor, pictures[i]), std::nullopt, Qt::ShiftModifier);
    const int count = c.pictures + (c.with_sound ? 1 : 0);
    ASSERT_TRUE(
        editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === %1").arg(count)));
    const QStringList originals = editor.eval(kEveryClipId).toString().split(QLatin1Char(','));

    editor.key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(
        editor.wait_for(kEveryClipId + QStringLiteral(".split(',').length === %1").arg(2 * count)));
    QStringList copies = editor.eval(kEveryClipId).toString().split(QLatin1Char(','));
    for (const QString& id : originals) copies.removeOne(id);
    EXPECT_TRUE(editor.wait_for(kSelectedIds +
                                QStringLiteral(" === '%1'").arg(copies.join(QLatin1Char(',')))))
        << "selected: " << editor.eval(kSelectedIds).toString().toStdString();
    EXPECT_TRUE(
        copies.contains(editor.eval(QStringLiteral("TimelineState.selected_clip")).toString()));
  }
}

}  // namespace
}  // namespace tarvane::e2e
