// A library item opened in the player as a source, a range marked there with
// I and O, and that range put at the timeline's playhead by Insert (",") and
// by Overwrite ("."), with the magnet on and the main clip's sound detached:
// checked on the lanes, in the saved project and frame by frame in an export.
// And the source played with Space, heard on a sound server of the test's
// own, marked while it plays, and stopped by Q.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"
#include "sound_server.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// Every clip of the project as "name@start+duration", the tracks from the top.
const QString kLanes = QStringLiteral(
    "(function() { const tl = EditorState.project.timeline; const out = [];"
    " for (let t = 0; t < tl.tracks.count; ++t) { const cs = tl.tracks.get(t).clips; const row = [];"
    " for (let c = 0; c < cs.count; ++c) row.push(cs.get(c).name + '@' + cs.get(c).start + '+' + cs.get(c).duration);"
    " out.push(row.join(' ')) } return out.join(' | ') })()");

class SourceModeScenario : public ::testing::Test {
 protected:
  // A picture of one colour with a 440 Hz tone, or with silence.
  fs::path make(const std::string& name, const std::string& colour, int seconds, bool tone = true) {
    const fs::path file = home_.path() / (name + ".mp4");
    const std::string length = std::to_string(seconds);
    const std::string sound = tone ? "sine=frequency=440:sample_rate=48000:duration=" + length
                                   : "anullsrc=r=48000:cl=stereo:d=" + length;
    EXPECT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i color=c=" + colour + ":size=320x180:rate=24:duration=" +
                                             length + " -f lavfi -i " + sound +
                                             " -pix_fmt yuv420p -c:a aac -ac 2 -shortest '" + file.string() + "'"));
    return file;
  }

  ::testing::AssertionResult lanes(const std::string& want) {
    std::string seen;
    if (wait_until([&] { return (seen = editor_.eval(kLanes).toString().toStdString()) == want; })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "lanes: " << seen << "\n want: " << want;
  }

  std::string player_colour() {
    auto* player = qobject_cast<globals::FrameView*>(editor_.await_item(QStringLiteral("frame_image")));
    const QImage frame = player != nullptr ? player->frame() : QImage();
    if (frame.isNull()) return "none";
    const QColor c = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    if (c.red() > c.green() + 80 && c.red() > c.blue() + 80) return "red";
    if (c.blue() > c.red() + 80 && c.blue() > c.green() + 80) return "blue";
    return "other";
  }

  ::testing::AssertionResult player_shows(const std::string& colour) {
    std::string seen;
    if (wait_until([&] { return (seen = player_colour()) == colour; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the player shows " << seen << ", want " << colour;
  }

  // The grey at the centre of the player's picture, -1 when there is none.
  int player_grey() {
    auto* player =
        qobject_cast<globals::FrameView*>(editor_.await_item(QStringLiteral("frame_image")));
    const QImage frame = player != nullptr ? player->frame() : QImage();
    return frame.isNull() ? -1 : frame.pixelColor(frame.width() / 2, frame.height() / 2).green();
  }

  // A press on the source's strip where `frame` of its `length` lies.
  void seek_source(int frame, int length) {
    QQuickItem* strip = editor_.await_item(QStringLiteral("source_strip"));
    ASSERT_NE(strip, nullptr);
    const double x = strip->width() * frame / (length - 1);
    editor_.click(strip, QPointF(x, strip->height() / 2));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("PreviewState.source_tick === %1").arg(frame)))
        << editor_.eval(QStringLiteral("PreviewState.source_tick")).toInt();
  }

  // The blue at the centre of the export's picture number `frame`.
  int blue_at(const fs::path& file, int frame) {
    const fs::path raw = home_.path() / "pixel.rgb";
    EXPECT_TRUE(workers::testing::run_ffmpeg("-i '" + file.string() + "' -vf 'select=eq(n\\," +
                                             std::to_string(frame) +
                                             "),scale=32:18,crop=1:1:16:9' -frames:v 1 -f rawvideo -pix_fmt rgb24 '" +
                                             raw.string() + "'"));
    std::ifstream in(raw, std::ios::binary);
    unsigned char rgb[3] = {0, 0, 0};
    in.read(reinterpret_cast<char*>(rgb), 3);
    return rgb[2];
  }

  TempHome home_{"source-mode"};
  // The editor's sound goes to a server of the test's own, set before the
  // editor starts its threads.
  NullSoundServer sound_{home_.path() / "pulse", false};
  ScopedVariable pulse_{"PULSE_SERVER", sound_.address()};
  Editor editor_;
};

TEST_F(SourceModeScenario, MarkedOnTheSourceThenInsertedAndOverwrittenAtThePlayhead) {
  const fs::path room = make("room", "red", 4);
  const fs::path sky = make("sky", "blue", 3);
  ASSERT_TRUE(editor_.started());
  ASSERT_TRUE(editor_.new_project_with_clip(room));
  ASSERT_TRUE(editor_.eval(QStringLiteral("TimelineState.magnet")).toBool());
  editor_.file_answers.push_back(QString::fromStdString(sky.string()));
  (void)editor_.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  // The room's sound on a track of its own, linked to its picture.
  (void)editor_.eval(QStringLiteral("EditorState.detach_audio([EditorState.project.timeline.tracks.get(0).clips.get(0).id])"));
  ASSERT_TRUE(lanes("room@0+96 | room@0+96"));

  // A double click on the sky's tile shows it in the player, alone.
  QQuickItem* tile = nullptr;
  ASSERT_TRUE(wait_until([&] { return (tile = media_tile(editor_, QStringLiteral("sky"))) != nullptr; }));
  editor_.double_click(tile);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("PreviewState.source_shown")));
  ASSERT_TRUE(player_shows("blue"));
  EXPECT_NE(editor_.await_item(QStringLiteral("source_back_button")), nullptr);

  // I at one second of it, O at two.
  seek_source(24, 72);
  editor_.key(Qt::Key_I);
  seek_source(48, 72);
  editor_.key(Qt::Key_O);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("PreviewState.source_in === 24 && PreviewState.source_out === 48")));
  // The timeline's marks are not the source's.
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.in_point")).toInt(), -1);

  // Q: the timeline's player again; the source keeps its marks.
  editor_.key(Qt::Key_Q);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!PreviewState.source_shown")));
  ASSERT_TRUE(player_shows("red"));

  // Insert at two seconds: the room is cut there, its rest and its sound's
  // rest move on by the second inserted.
  seek(editor_, 48);
  editor_.key(Qt::Key_Comma);
  ASSERT_TRUE(lanes("room@0+48 sky@48+24 room@72+48 | room@0+48 room@72+48"));
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(lanes("room@0+96 | room@0+96"));

  // Overwrite at the same place, from the source opened again: it comes
  // back marked and where its playhead was left (the marks were dropped,
  // and "." laid the whole file down).
  editor_.double_click(tile);
  ASSERT_TRUE(
      editor_.wait_for(QStringLiteral("PreviewState.source_shown && PreviewState.source_in === 24 "
                                      "&& PreviewState.source_out === 48 && "
                                      "PreviewState.source_tick === 48")));
  editor_.key(Qt::Key_Period);
  ASSERT_TRUE(lanes("room@0+48 sky@48+24 room@72+24 | room@0+48 room@72+24"));
  editor_.key(Qt::Key_Q);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!PreviewState.source_shown")));

  // The saved project holds the three pictures and the two parts of the sound.
  const fs::path project = home_.path() / "cut.tarvane";
  editor_.file_answers.push_back(QString::fromStdString(project.string()));
  editor_.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  const auto doc = nlohmann::json::parse(std::ifstream(project));
  std::vector<std::string> spans;
  for (const auto& track : doc["timeline"]["tracks"]) {
    for (const auto& clip : track[1]["clips"]) {
      const auto& c = clip[1];
      spans.push_back(std::to_string(c["timeline"]["start"]["value"].get<std::int64_t>()) + "+" +
                      std::to_string(c["timeline"]["duration"]["value"].get<std::int64_t>()) + "@" +
                      std::to_string(c["content"]["Media"]["source"]["start"]["value"].get<std::int64_t>()));
    }
  }
  std::sort(spans.begin(), spans.end());
  EXPECT_EQ(spans, (std::vector<std::string>{"0+48@0", "0+48@0", "48+24@24", "72+24@72", "72+24@72"}));

  // The export: red, the sky's second second, red again.
  const fs::path out = home_.path() / "cut.mp4";
  editor_.click(editor_.await_item(QStringLiteral("export_button")));
  ASSERT_NE(editor_.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  editor_.file_answers.push_back(QString::fromStdString(out.string()));
  editor_.click(editor_.await_item(QStringLiteral("browse_button")));
  click_slot(editor_, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("ExportState.export_done || ExportState.export_failed"),
                               std::chrono::seconds(120)));
  ASSERT_TRUE(editor_.eval(QStringLiteral("ExportState.export_done")).toBool())
      << editor_.eval(QStringLiteral("ExportState.status_text")).toString().toStdString();
  for (const auto& [frame, blue] : {std::pair{0, false}, {47, false}, {48, true}, {71, true}, {72, false},
                                    {95, false}}) {
    SCOPED_TRACE(frame);
    if (blue) {
      EXPECT_GT(blue_at(out, frame), 180);
    } else {
      EXPECT_LT(blue_at(out, frame), 60);
    }
  }

  // From the tile: a press on the room's tile, then Insert (",") at the
  // start puts all of it there and pushes everything along.
  click_slot(editor_, QStringLiteral("ExportDoneButton"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!AppState.export_dialog_open")));
  seek(editor_, 0);
  editor_.click(media_tile(editor_, QStringLiteral("room")));
  editor_.key(Qt::Key_Comma);
  ASSERT_TRUE(lanes("room@0+96 room@96+48 sky@144+24 room@168+24 | room@96+48 room@168+24"));
}

// A 60 fps item marked on a 24 fps timeline: its in mark lies between two of
// its pictures, and the inserted clip shows at each tick the picture the
// player showed there between the marks, from the first to the last.
TEST_F(SourceModeScenario, AnInsertShowsThePicturesThePlayerShowedBetweenTheMarks) {
  const fs::path room = make("room", "red", 4);
  // Each picture a shade lighter than the one before.
  const fs::path ramp = home_.path() / "ramp.mp4";
  const std::string shades =
      "color=c=black:size=320x180:rate=60:duration=2,format=yuv420p,"
      "geq=lum='min(3*N,255)':cb=128:cr=128";
  ASSERT_TRUE(
      workers::testing::run_ffmpeg("-f lavfi -i \"" + shades +
                                   "\" -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 "
                                   "-pix_fmt yuv420p -c:a aac -ac 2 -shortest '" +
                                   ramp.string() + "'"));
  ASSERT_TRUE(editor_.started());
  ASSERT_TRUE(editor_.new_project_with_clip(room));
  editor_.file_answers.push_back(QString::fromStdString(ramp.string()));
  (void)editor_.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.media.count === 2")));

  QQuickItem* tile = nullptr;
  ASSERT_TRUE(
      wait_until([&] { return (tile = media_tile(editor_, QStringLiteral("ramp"))) != nullptr; }));
  editor_.double_click(tile);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("PreviewState.source_shown")));
  const int length = editor_.eval(QStringLiteral("PreviewState.source_duration")).toInt();
  ASSERT_GT(length, 25);
  // Tick 5 of the timeline's rate is 12.5 pictures into the item: the player
  // shows picture 12.
  seek_source(5, length);
  int marked = -1;
  ASSERT_TRUE(wait_until([&] { return (marked = player_grey()) > 8; }))
      << "the player still shows picture 0";
  editor_.key(Qt::Key_I);
  // The last tick before the out mark: picture 60.
  seek_source(24, length);
  int last_marked = -1;
  ASSERT_TRUE(wait_until([&] { return (last_marked = player_grey()) > marked + 8; }));
  seek_source(25, length);
  editor_.key(Qt::Key_O);
  ASSERT_TRUE(editor_.wait_for(
      QStringLiteral("PreviewState.source_in === 5 && PreviewState.source_out === 25")));
  editor_.key(Qt::Key_Q);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!PreviewState.source_shown")));

  seek(editor_, 96);
  editor_.key(Qt::Key_Comma);
  ASSERT_TRUE(lanes("room@0+96 ramp@96+20"));
  seek(editor_, 48);
  seek(editor_, 96);
  int shown = -1;
  EXPECT_TRUE(wait_until([&] { return std::abs((shown = player_grey()) - marked) <= 1; }))
      << "the clip starts on a picture of grey " << shown << ", the player showed " << marked
      << " at the mark";
  // Snap off, so that a press a tick before the clip's end stays there.
  editor_.click(editor_.await_item(QStringLiteral("snap_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.snapping")));
  seek(editor_, 115);
  EXPECT_TRUE(wait_until([&] { return std::abs((shown = player_grey()) - last_marked) <= 1; }))
      << "the clip ends on a picture of grey " << shown << ", the player showed " << last_marked
      << " before the out mark";
}

// Space plays the source shown in the player, picture and sound, from its
// playhead; I and O mark it as it plays; Q stops it and brings back the
// timeline, whose playhead never moved and whose own sound plays again.
TEST_F(SourceModeScenario, SpacePlaysTheSourceWithItsSoundAndQStopsIt) {
  ASSERT_TRUE(sound_.ready()) << "no PulseAudio server could be started";
  const fs::path room = make("room", "red", 4, false);
  const fs::path sky = make("sky", "blue", 8);
  ASSERT_TRUE(editor_.started());
  ASSERT_TRUE(editor_.new_project_with_clip(room));
  editor_.file_answers.push_back(QString::fromStdString(sky.string()));
  (void)editor_.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  ASSERT_TRUE(wait_until([&] { return sound_.plays_a_stream(); })) << "the editor's sound never reached the server";

  QQuickItem* tile = nullptr;
  ASSERT_TRUE(wait_until([&] { return (tile = media_tile(editor_, QStringLiteral("sky"))) != nullptr; }));
  editor_.double_click(tile);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("PreviewState.source_shown")));
  ASSERT_TRUE(player_shows("blue"));

  editor_.key(Qt::Key_Space);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.playing && PreviewState.source_tick > 12")));
  EXPECT_GT(rms(sound_.record(700)), 0.02) << "the source's tone is not heard";
  EXPECT_TRUE(player_shows("blue"));
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.playhead")).toInt(), 0);

  // I and O as it plays mark where it has got to.
  editor_.key(Qt::Key_I);
  const int in = editor_.eval(QStringLiteral("PreviewState.source_in")).toInt();
  EXPECT_GT(in, 12);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("PreviewState.source_tick > %1").arg(in + 6)));
  editor_.key(Qt::Key_O);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("PreviewState.source_out > %1").arg(in + 6)));
  EXPECT_EQ(editor_.eval(QStringLiteral("PreviewState.source_in")).toInt(), in);
  EXPECT_TRUE(editor_.eval(QStringLiteral("TimelineState.playing")).toBool());

  // Q stops it where it is and shows the timeline.
  editor_.key(Qt::Key_Q);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!PreviewState.source_shown && !TimelineState.playing")));
  ASSERT_TRUE(player_shows("red"));
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.playhead")).toInt(), 0);

  // The timeline plays its own silent room again, not the sky's tone.
  editor_.key(Qt::Key_Space);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.playing && TimelineState.playhead > 12")));
  EXPECT_LT(rms(sound_.record(700)), 0.005) << "the source's tone goes on over the timeline";
  editor_.key(Qt::Key_Space);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.playing")));
}

}  // namespace
}  // namespace tarvane::e2e
