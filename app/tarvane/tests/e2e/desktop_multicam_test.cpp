// Two cameras of one scene cut as angles under a window manager (a Desktop
// test: a private X display with openbox in its default configuration): both
// clips selected, the clip menu's Make multicam clip, the player's grid of
// both angles, 2 and then 1 pressed on the real keyboard while the clip
// plays, the second camera's sound chosen on the clip menu, and an export
// read back frame by frame and by its sound; then Flatten multicam clip.

#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "coded_frames.hpp"
#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/frame_view.hpp"
#include "x_desktop.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 125;  // five seconds at 25: both cameras' numbers stay apart

// The RMS level in dB of the movie's sound through `filter` (ffmpeg's astats
// over both channels); -200 when it has none.
double level_db(const fs::path& movie, const std::string& filter) {
  const std::string line = output_of("ffmpeg -nostdin -hide_banner -i '" + movie.string() + "' -map 0:a:0 -af " +
                                     filter + ",astats=measure_perchannel=none -f null - 2>&1 | grep 'RMS level dB'");
  const auto colon = line.rfind(':');
  if (colon == std::string::npos) return -200.0;
  const std::string value = line.substr(colon + 1);
  return value.find("inf") != std::string::npos ? -200.0 : std::stod(value);
}

class DesktopMulticam : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(editor_.started());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.window()));
  }

  // The main lane's clips as "name@start+duration", by start.
  std::string main_lane() {
    return editor_
        .eval(QStringLiteral(
            "(function() { const t = EditorState.project.timeline.tracks; let row = [];"
            " for (let i = 0; i < t.count; ++i) { if (!t.get(i).main_lane) continue; const c = t.get(i).clips;"
            "  for (let j = 0; j < c.count; ++j) row.push([c.get(j).start, c.get(j).name + '@' + c.get(j).start"
            "   + '+' + c.get(j).duration]) }"
            " row.sort((a, b) => a[0] - b[0]); return row.map(r => r[1]).join(' ') })()"))
        .toString()
        .toStdString();
  }
  QString clip_named(const QString& name) {
    return editor_
        .eval(QStringLiteral("(function() { const tl = EditorState.project.timeline;"
                             " for (let t = 0; t < tl.tracks.count; ++t) { const cs = tl.tracks.get(t).clips;"
                             " for (let c = 0; c < cs.count; ++c) if (cs.get(c).name.endsWith('%1')) return cs.get(c).id; }"
                             " return '' })()")
                  .arg(name))
        .toString();
  }
  void open_clip_menu(const QString& clip) {
    editor_.click(clip_item(editor_, clip), QPointF(30, 30), Qt::NoModifier, Qt::RightButton);
  }
  int playhead() { return editor_.eval(QStringLiteral("TimelineState.playhead")).toInt(); }

  TempHome home_{"multicam"};
  Editor editor_;
};

TEST_F(DesktopMulticam, TwoCamerasCutByKeysWhilePlayingExportTheCutAnglesWithTheChosenSound) {
  // Both cameras heard the same words; each carries a tone of its own as
  // well (the wide one 5 kHz, the close one 3 kHz), so the sound says which
  // camera it comes from.
  const fs::path voice = home_.path() / "voice.wav";
  ASSERT_EQ(std::system(("espeak-ng -w '" + voice.string() +
                         "' 'Two cameras saw this scene, and the editor cut between them on the keys.'")
                            .c_str()),
            0);
  const auto sound = [&](int tone) {
    return "-i '" + voice.string() + "' -f lavfi -i sine=frequency=" + std::to_string(tone) +
           ":sample_rate=48000:duration=5 -filter_complex '[1:a]volume=0.1,apad=pad_dur=5[v];[2:a]volume=2[t];"
           "[v][t]amix=inputs=2:duration=longest:normalize=0[a]' -map 0:v -map '[a]' -c:a aac -ac 2 -t 5";
  };
  const fs::path wide = home_.path() / "wide.mp4";
  const fs::path close = home_.path() / "close.mp4";
  ASSERT_TRUE(make_coded(wide, 0, sound(5000), 5));
  ASSERT_TRUE(make_coded(close, 128, sound(3000), 5));
  ASSERT_TRUE(editor_.new_project_with_clip(wide));
  editor_.file_answers.push_back(QString::fromStdString(close.string()));
  (void)editor_.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  (void)editor_.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(1).id, '', 0, 0, false)"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
  const QString wide_clip = clip_named(QStringLiteral("wide"));
  const QString close_clip = clip_named(QStringLiteral("close"));
  ASSERT_FALSE(wide_clip.isEmpty());
  ASSERT_FALSE(close_clip.isEmpty());

  // With nothing multicam under the playhead, 2 is no cut.
  seek(editor_, 10);
  x11::tap('2');
  editor_.settle();
  EXPECT_EQ(main_lane(), "wide@0+125");

  // Both clips selected, then the clip menu makes them one multicam clip.
  select_on_timeline(editor_, wide_clip);
  editor_.click(clip_item(editor_, close_clip), QPointF(20, 20), Qt::ShiftModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  open_clip_menu(close_clip);
  QQuickItem* make = editor_.await_item(QStringLiteral("clip_menu_make_multicam"));
  ASSERT_NE(make, nullptr);
  EXPECT_TRUE(make->isEnabled());
  editor_.click(make);
  ASSERT_TRUE(wait_until([&] { return main_lane() == "Angle 1 · wide@0+125"; })) << main_lane();
  // The second camera's track stays, empty.
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.count")).toInt(), 0);

  // Parked on it, the player shows both angles side by side, each at the
  // frame the playhead is on.
  auto* player = qobject_cast<globals::FrameView*>(editor_.await_item(QStringLiteral("frame_image")));
  ASSERT_NE(player, nullptr);
  seek(editor_, 12);
  const auto cells = [&] {
    const QImage frame = player->frame();
    const int half = frame.width() / 2;
    return std::pair{code_in(frame, 0, half, frame.height() / 2), code_in(frame, half, 2 * half, frame.height() / 2)};
  };
  std::pair<int, int> seen;
  EXPECT_TRUE(wait_until([&] { return (seen = cells()) == std::pair{12, 128 + 12}; }))
      << "the grid shows " << seen.first << " and " << seen.second;

  // Playing from the start: 2 after the first second, 1 after the third.
  seek(editor_, 0);
  x11::tap(' ');
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.playing")));
  ASSERT_TRUE(wait_until([&] { return playhead() >= 25; }, std::chrono::seconds(60)));
  x11::tap('2');
  ASSERT_TRUE(wait_until([&] { return main_lane().find("Angle 2") != std::string::npos; })) << main_lane();
  ASSERT_TRUE(wait_until([&] { return playhead() >= 75; }, std::chrono::seconds(60)));
  x11::tap('1');
  ASSERT_TRUE(wait_until([&] {
    const std::string lane = main_lane();
    return std::count(lane.begin(), lane.end(), '@') == 3;
  })) << main_lane();
  if (editor_.eval(QStringLiteral("TimelineState.playing")).toBool()) x11::tap(' ');

  // The cuts are where the playhead was: read back from the saved project.
  const fs::path project = home_.path() / "cut.tarvane";
  ASSERT_TRUE(save_as(editor_, project));
  const nlohmann::json doc = nlohmann::json::parse(std::ifstream(project));
  std::vector<std::pair<std::int64_t, std::uint32_t>> pieces;  // start, angle
  for (const auto& track : doc.at("timeline").at("tracks")) {
    for (const auto& pair : track.at(1).at("clips")) {
      const auto& clip = pair.at(1);
      ASSERT_TRUE(clip.contains("multicam"));
      pieces.emplace_back(clip.at("timeline").at("start").at("value").get<std::int64_t>(),
                          clip.at("multicam").at("angle").get<std::uint32_t>());
    }
  }
  std::sort(pieces.begin(), pieces.end());
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], (std::pair<std::int64_t, std::uint32_t>{0, 0}));
  const std::int64_t to_close = pieces[1].first;
  const std::int64_t to_wide = pieces[2].first;
  EXPECT_EQ(pieces[1].second, 1u);
  EXPECT_EQ(pieces[2].second, 0u);
  EXPECT_GE(to_close, 25);
  EXPECT_GE(to_wide, 75);
  EXPECT_LT(to_close, to_wide);

  // The close camera's sound for the whole clip, from the clip menu.
  const QString first_piece = clip_named(QStringLiteral("wide"));
  select_on_timeline(editor_, first_piece);
  open_clip_menu(first_piece);
  QQuickItem* sound_row = editor_.await_item(QStringLiteral("clip_menu_sound_from_angle_2"));
  ASSERT_NE(sound_row, nullptr);
  editor_.click(sound_row);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("%1.audio_angle === 2").arg(clip_expr(first_piece))));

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
  click_slot(editor_, QStringLiteral("ExportDoneButton"));

  // Every picture is its angle's at that frame; the cuts fall on the frames
  // the keys cut at.
  const std::vector<int> codes = codes_of(movie);
  ASSERT_EQ(codes.size(), static_cast<std::size_t>(kFrames));
  for (int f = 0; f < kFrames; ++f) {
    const bool close_due = f >= to_close && f < to_wide;
    EXPECT_EQ(codes[f], close_due ? 128 + f : f) << "frame " << f;
  }
  // The close camera's tone is heard over the wide camera's pictures too;
  // the wide one's is not heard at all.
  EXPECT_GT(level_db(movie, "bandpass=f=3000:width_type=h:w=100"), -25.0);
  EXPECT_LT(level_db(movie, "bandpass=f=5000:width_type=h:w=100"), -45.0);

  // Flattened: plain pictures at their angles' ranges, the close camera's
  // sound linked beneath each.
  open_clip_menu(first_piece);
  QQuickItem* flatten = editor_.await_item(QStringLiteral("clip_menu_flatten_multicam"));
  ASSERT_NE(flatten, nullptr);
  editor_.click(flatten);
  ASSERT_TRUE(wait_until([&] { return main_lane().find("Angle") == std::string::npos; })) << main_lane();
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 3")));
  editor_.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!EditorState.project_dirty")));
  const nlohmann::json flat_doc = nlohmann::json::parse(std::ifstream(project));
  int pictures = 0;
  int sounds = 0;
  for (const auto& track : flat_doc.at("timeline").at("tracks")) {
    for (const auto& pair : track.at(1).at("clips")) {
      const auto& clip = pair.at(1);
      EXPECT_FALSE(clip.contains("multicam"));
      EXPECT_FALSE(clip.at("link").is_null());
      (clip.contains("audio_detached") ? pictures : sounds) += 1;
    }
  }
  EXPECT_EQ(pictures, 3);
  EXPECT_EQ(sounds, 3);
}

}  // namespace
}  // namespace tarvane::e2e
