// A level typed on ducked music, in the real window: the music is ducked
// under a voice lane, 50 is typed into the Volume row at a point inside the
// dip, and the music is ducked again. The row reads 50 there and outside the
// voice, the level the user set, not the lowered one heard under the voice.

#include <gtest/gtest.h>

#include <vector>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr models::Rational kRate{24, 1};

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

  TempHome home_{"duck-level"};
  Editor editor_;
  QString music_;
};

TEST_F(DuckLevelScenario, TheVolumeRowReadsTheLevelTypedOnDuckedMusic) {
  ASSERT_TRUE(editor_.started());
  const fs::path file = write_project();
  ASSERT_FALSE(music_.isEmpty());
  editor_.file_answers.push_back(QString::fromStdString(file.string()));
  (void)editor_.eval(QStringLiteral("EditorState.open_project()"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === 2")));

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

}  // namespace
}  // namespace tarvane::e2e
