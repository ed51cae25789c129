// A retime of a picture whose sound was detached, on the magnetic main lane
// with Link on, in the real window: three pictures on V1, their sounds
// detached to A1 from the clip menu, the first one alone given the "Ramp up"
// preset (shorter) or the 0.5x rate (longer) in the inspector. The later
// pictures close up or make room, their sounds move with them and every
// sound stays on A1 beside its picture, as the saved project shows; one
// Ctrl+Z puts it all back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

constexpr models::Rational kTakeRate{24, 1};
constexpr int kTakeTicks = 144;  // 6 s
constexpr int kTakes = 3;

class RetimeSoundTracksScenario : public ::testing::Test {
 protected:
  // A project of three 6 s pictures of one file with its tone, end to end on V1.
  fs::path write_project() {
    const fs::path media = home_.path() / "take.mp4";
    EXPECT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i testsrc=size=320x180:rate=24:duration=6 -f lavfi -i sine=frequency=440:duration=6 "
        "-pix_fmt yuv420p -c:a aac -shortest '" + media.string() + "'"));
    models::Project p = models::Project::new_("takes", kTakeRate);
    const auto video = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    models::MediaSource m;
    m.id = models::next_media_id();
    m.path = media;
    m.width = 320;
    m.height = 180;
    m.frame_rate = kTakeRate;
    m.duration = {kTakeTicks, kTakeRate};
    m.has_audio = true;
    const auto id = p.insert_media(m);
    for (int i = 0; i < kTakes; ++i) {
      const auto picture = p.add_clip(video, id, {{0, kTakeRate}, {kTakeTicks, kTakeRate}}, {kTakeTicks * i, kTakeRate});
      EXPECT_TRUE(picture.has_value());
      if (picture) pictures_.push_back(QString::number(picture->value));
    }
    const fs::path file = home_.path() / "takes.tarvane";
    EXPECT_TRUE(models::persist::write_project(p, file).has_value());
    return file;
  }

  // Opens the project and detaches the three sounds from the clip menu with
  // the three pictures selected.
  void open_and_detach(const fs::path& file) {
    editor_.file_answers.push_back(QString::fromStdString(file.string()));
    (void)editor_.eval(QStringLiteral("EditorState.open_project()"));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === 1"
                                                " && EditorState.project.timeline.tracks.get(0).clips.count === %1")
                                     .arg(kTakes)));
    ASSERT_EQ(pictures_.size(), static_cast<std::size_t>(kTakes));
    select_on_timeline(editor_, pictures_[0]);
    for (int i = 1; i < kTakes; ++i) {
      editor_.click(clip_item(editor_, pictures_[i]), QPointF(20, 20), Qt::ControlModifier);
    }
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === %1").arg(kTakes)));
    editor_.click(clip_item(editor_, pictures_[0]), QPointF(30, 30), Qt::NoModifier, Qt::RightButton);
    editor_.click(editor_.await_item(QStringLiteral("clip_menu_detach_audio")));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2"
                                                " && EditorState.project.timeline.tracks.get(1).clips.count === %1")
                                     .arg(kTakes)));
    editor_.key(Qt::Key_Escape);
  }

  // Saves with Ctrl+S and checks the saved project: V1 packed from 0 with the
  // first picture `first_length` long, and each picture's sound on the one
  // sound track beside it.
  void expect_saved_in_step(const fs::path& file, std::int64_t first_length) {
    editor_.file_answers.push_back(QString::fromStdString(file.string()));
    editor_.key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("!EditorState.project_dirty")));
    const auto saved = models::persist::read_project(file);
    ASSERT_TRUE(saved.has_value()) << saved.error().message();
    ASSERT_EQ(saved->timeline.order.size(), 2u) << "a sound went to a track of its own";
    const models::TrackId sounds = saved->timeline.order.back();
    std::int64_t at = 0;
    for (int i = 0; i < kTakes; ++i) {
      const models::Clip* picture = saved->clip(models::ClipId{pictures_[i].toULongLong()});
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->timeline.start.value, at) << i;
      if (i == 0) {
        EXPECT_EQ(picture->timeline.duration.value, first_length);
      }
      at = picture->timeline.end_value();
      const models::Track* track = saved->timeline.track(sounds);
      ASSERT_NE(track, nullptr);
      const auto sound = std::find_if(track->clips.begin(), track->clips.end(),
                                      [&](const auto& entry) { return entry.second.link == picture->link; });
      ASSERT_NE(sound, track->clips.end()) << "picture " << i << " has no sound on " << track->name;
      EXPECT_EQ(sound->second.timeline, picture->timeline) << i;
    }
  }

  [[nodiscard]] int first_duration() {
    return editor_.eval(clip_expr(pictures_[0]) + QStringLiteral(".duration")).toInt();
  }

  TempHome home_{"retime-sound-tracks"};
  Editor editor_;
  std::vector<QString> pictures_;
};

TEST_F(RetimeSoundTracksScenario, ARampOrASlowerRateOnTheFirstPictureKeepsEverySoundOnItsTrackBesideItsPicture) {
  ASSERT_TRUE(editor_.started());
  const fs::path file = write_project();
  ASSERT_NO_FATAL_FAILURE(open_and_detach(file));

  // "Ramp up" in the Speed ramp section: the first picture plays in less time.
  select_on_timeline(editor_, pictures_[0]);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  QQuickItem* ramp = editor_.await_item(QStringLiteral("VisualSpeedRampBranch"));
  ASSERT_NE(ramp, nullptr);
  scroll_into_view(editor_, editor_.item(QStringLiteral("preset_select"), ramp));
  choose(editor_, ramp, QStringLiteral("preset_select"), QStringLiteral("Ramp up"));
  ASSERT_TRUE(editor_.wait_for(clip_expr(pictures_[0]) + QStringLiteral(".has_ramp")));
  const int ramped = first_duration();
  EXPECT_LT(ramped, kTakeTicks);
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.error_message")).toString(), QString());
  ASSERT_NO_FATAL_FAILURE(expect_saved_in_step(file, ramped));

  // One Ctrl+Z: the ramp goes, the pictures and sounds are back where they were.
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(clip_expr(pictures_[0]) + QStringLiteral(".duration === %1").arg(kTakeTicks)));
  ASSERT_NO_FATAL_FAILURE(expect_saved_in_step(file, kTakeTicks));

  // 0.5x in the Speed section: the first picture is twice as long, and the
  // later ones make room with their sounds.
  select_on_timeline(editor_, pictures_[0]);
  QQuickItem* speed = editor_.await_item(QStringLiteral("VisualSpeedBranch"));
  ASSERT_NE(speed, nullptr);
  scroll_into_view(editor_, editor_.item(QStringLiteral("rate_select"), speed));
  choose(editor_, speed, QStringLiteral("rate_select"), QStringLiteral("0.5x"));
  ASSERT_TRUE(editor_.wait_for(clip_expr(pictures_[0]) + QStringLiteral(".duration === %1").arg(2 * kTakeTicks)));
  ASSERT_NO_FATAL_FAILURE(expect_saved_in_step(file, 2 * kTakeTicks));
}

}  // namespace
}  // namespace tarvane::e2e
