// A level typed on ducked music, in the real window: the music is ducked
// under a voice lane, 50 is typed into the Volume row at a point inside the
// dip, and the music is ducked again. The row reads 50 there and outside the
// voice, the level the user set, not the lowered one heard under the voice.
// And a level typed before the first duck, heard in the export: the bed at
// that level before and after the voice, dipped from it under the voice.

#include <gtest/gtest.h>

#include <vector>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"
// The engine's export tests read an export's sound the same way.
#include "../../../../libs/tarvane-engine/tests/media_fixture.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr models::Rational kRate{24, 1};

// The level in dB of the bed's 440 Hz tone in the export over seconds
// [from, to), by astats behind a narrow band-pass that keeps the voice's
// 800 Hz tone out.
double bed_level_db(const fs::path& file, double from, double to) {
  using engine::test_support::output_of;
  using engine::test_support::quoted;
  const std::string band = "bandpass=f=440:width_type=q:w=20";
  const std::string line =
      output_of("ffmpeg -nostdin -hide_banner -i " + quoted(file) + " -map 0:a:0 -af atrim=start=" +
                std::to_string(from) + ":end=" + std::to_string(to) + "," + band + "," + band +
                ",astats=measure_perchannel=none -f null - 2>&1 | grep 'RMS level dB'");
  const auto colon = line.rfind(':');
  return colon == std::string::npos ? 0.0 : std::stod(line.substr(colon + 1));
}

class DuckLevelScenario : public ::testing::Test {
 protected:
  // Six seconds of music on A1 and a voice from 1.2 s to 2.7 s on A2, the
  // voice lane.
  fs::path write_project() {
    const fs::path music = home_.path() / "music.wav";
    const fs::path voice = home_.path() / "voice.wav";
    EXPECT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i sine=frequency=440:duration=6:sample_rate=48000 '" +
                                             music.string() + "'"));
    EXPECT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i \"aevalsrc='if(between(t,1.2,2.7),0.5*sin(2*PI*800*t),0)':s=48000:d=4\" '" + voice.string() +
        "'"));
    models::Project p = models::Project::new_("bed", kRate);
    const auto music_track = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
    const auto voice_track = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A2"));
    p.timeline.track_mut(voice_track)->duck_source = true;
    const auto sound = [&](const fs::path& path, std::int64_t frames) {
      models::MediaSource m;
      m.id = models::next_media_id();
      m.path = path;
      m.frame_rate = kRate;
      m.duration = {frames, kRate};
      m.has_audio = true;
      return p.insert_media(m);
    };
    const auto bed = p.add_clip(music_track, sound(music, 144), {{0, kRate}, {144, kRate}}, {0, kRate});
    const auto words = p.add_clip(voice_track, sound(voice, 96), {{0, kRate}, {96, kRate}}, {0, kRate});
    EXPECT_TRUE(bed.has_value() && words.has_value());
    if (bed) music_ = QString::number(bed->value);
    const fs::path file = home_.path() / "bed.tarvane";
    EXPECT_TRUE(models::persist::write_project(p, file).has_value());
    return file;
  }

  // What the Volume row reads at `frame`: its value and its entry's text.
  std::pair<double, QString> volume_row_at(int frame) {
    seek(editor_, frame);
    QQuickItem* row = editor_.await_item(QStringLiteral("volume_row"));
    if (row == nullptr) return {-1, {}};
    editor_.settle();
    QQuickItem* entry = editor_.item(QStringLiteral("entry"), row);
    return {row->property("value").toDouble(), entry != nullptr ? entry->property("text").toString() : QString()};
  }

  void duck() {
    const int revision = editor_.eval(QStringLiteral("EditorState.projection_revision")).toInt();
    QQuickItem* row = editor_.await_item(QStringLiteral("DuckUnderVoiceRow"));
    ASSERT_NE(row, nullptr);
    scroll_into_view(editor_, row);
    editor_.click(row);
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.projection_revision > %1 && %2.has_volume_keys")
                                     .arg(revision)
                                     .arg(clip_expr(music_)),
                                 std::chrono::seconds(60)));
  }

  void open_project() {
    const fs::path file = write_project();
    ASSERT_FALSE(music_.isEmpty());
    editor_.file_answers.push_back(QString::fromStdString(file.string()));
    (void)editor_.eval(QStringLiteral("EditorState.open_project()"));
    ASSERT_TRUE(editor_.wait_for(
        QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === 2")));
  }

  // The bed's level before the voice, under it and after it in an export.
  struct Levels {
    double before, under, after;
  };
  Levels exported_levels(const char* name) {
    const fs::path out = home_.path() / name;
    EXPECT_TRUE(export_through_dialog(editor_, out, QStringLiteral("720p")));
    return {bed_level_db(out, 0.2, 1.0), bed_level_db(out, 1.7, 2.3), bed_level_db(out, 3.8, 5.6)};
  }

  TempHome home_{"duck-level"};
  Editor editor_;
  QString music_;
};

TEST_F(DuckLevelScenario, TheVolumeRowReadsTheLevelTypedOnDuckedMusic) {
  ASSERT_TRUE(editor_.started());
  ASSERT_NO_FATAL_FAILURE(open_project());

  select_on_timeline(editor_, music_);
  duck();
  // Inside the dip the bed is heard lower than its level of 100.
  const auto dipped = volume_row_at(48);
  EXPECT_NEAR(dipped.first, 100, 0.5);

  QQuickItem* row = editor_.await_item(QStringLiteral("volume_row"));
  ASSERT_NE(row, nullptr);
  scroll_into_view(editor_, row);
  const int revision = editor_.eval(QStringLiteral("EditorState.projection_revision")).toInt();
  enter_value(editor_, row, QStringLiteral("50"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.projection_revision > %1").arg(revision)));
  duck();

  for (const int frame : {48, 12, 120}) {
    const auto [value, text] = volume_row_at(frame);
    EXPECT_NEAR(value, 50, 0.5) << "frame " << frame;
    EXPECT_EQ(text, QStringLiteral("50")) << "frame " << frame;
  }
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.error_message")).toString(), QString());
}

// 50 typed at a point where the dip will be, then two ducks: the export has
// the bed 6 dB under its own level before and after the voice, as typed, and
// lower still under the voice.
TEST_F(DuckLevelScenario, ALevelTypedBeforeTheDuckIsHeardOutsideTheVoiceAndDippedFromUnderIt) {
  ASSERT_TRUE(editor_.started());
  ASSERT_NO_FATAL_FAILURE(open_project());
  const Levels whole = exported_levels("whole.mp4");
  EXPECT_NEAR(whole.under, whole.before, 0.5);

  select_on_timeline(editor_, music_);
  seek(editor_, 48);
  QQuickItem* row = editor_.await_item(QStringLiteral("volume_row"));
  ASSERT_NE(row, nullptr);
  scroll_into_view(editor_, row);
  enter_value(editor_, row, QStringLiteral("50"));
  ASSERT_TRUE(editor_.wait_for(clip_expr(music_) + QStringLiteral(".volume === 0.5")));
  duck();
  duck();

  const Levels ducked = exported_levels("ducked.mp4");
  EXPECT_NEAR(ducked.before, whole.before - 6.02, 0.5);
  EXPECT_NEAR(ducked.after, whole.after - 6.02, 0.5);
  EXPECT_LT(ducked.under, ducked.before - 3.0);
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.error_message")).toString(), QString());
}

}  // namespace
}  // namespace tarvane::e2e
