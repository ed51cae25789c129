// Shot changes in the real window: a project whose video has three shots
// found opens with a light tick across the clip's filmstrip at each change
// and the video's tile marked likewise; the clip menu's "Split at shot
// changes" splits the clip there, and one undo takes it back.

#include <gtest/gtest.h>

#include <string>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/media_analysis.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr models::Rational kRate{24, 1};

class ShotSplitScenario : public ::testing::Test {
 protected:
  // shots.mp4: a second each of red, blue and green at 24 fps, and a project
  // holding it on V1 with the three shots kept for the file as it is.
  fs::path write_project() {
    const fs::path media = home_.path() / "shots.mp4";
    EXPECT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i color=c=red:size=320x180:rate=24:duration=1 -f lavfi -i "
        "color=c=blue:size=320x180:rate=24:duration=1 -f lavfi -i color=c=green:size=320x180:rate=24:duration=1 "
        "-filter_complex '[0][1][2]concat=n=3:v=1:a=0' -pix_fmt yuv420p '" + media.string() + "'"));
    models::Project p = models::Project::new_("shots", kRate);
    const auto track = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    models::MediaSource m;
    m.id = models::next_media_id();
    m.path = media;
    m.width = 320;
    m.height = 180;
    m.frame_rate = kRate;
    m.duration = {72, kRate};
    const auto fingerprint = models::read_fingerprint(media);
    EXPECT_TRUE(fingerprint.has_value());
    m.analysis = models::with_shots({}, fingerprint.value_or(models::FileFingerprint{}),
                                    std::vector<models::Shot>{{0, 24, 1.0f, 0.5f, "red"},
                                                              {24, 48, 1.0f, 0.5f, "blue"},
                                                              {48, 72, 1.0f, 0.5f, "green"}});
    const auto id = p.insert_media(m);
    EXPECT_TRUE(p.add_clip(track, id, {{0, kRate}, {72, kRate}}, {0, kRate}).has_value());
    const fs::path file = home_.path() / "shots.tarvane";
    EXPECT_TRUE(models::persist::write_project(p, file).has_value());
    return file;
  }

  TempHome home_{"shot-split"};
  Editor editor_;
};

TEST_F(ShotSplitScenario, TicksShowTheChangesAndTheClipMenuSplitsThereAsOneStep) {
  ASSERT_TRUE(editor_.started());
  editor_.file_answers.push_back(QString::fromStdString(write_project().string()));
  (void)editor_.eval(QStringLiteral("EditorState.open_project()"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral(
      "!AppState.show_home && EditorState.project.timeline.tracks.count === 1"
      " && EditorState.project.timeline.tracks.get(0).clips.count === 1")));
  const QString clip = editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id")).toString();
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).shot_changes.join(',')"))
                .toString(),
            QStringLiteral("24,48"));
  editor_.click(editor_.await_item(QStringLiteral("fit_button")));
  editor_.settle();
  ASSERT_NE(editor_.await_item(QStringLiteral("ClipShotTicks")), nullptr);
  const auto ticks = editor_.items(QStringLiteral("clip_shot_tick"));
  ASSERT_EQ(ticks.size(), 2U);
  QQuickItem* body = clip_item(editor_, clip);
  ASSERT_NE(body, nullptr);
  // Each tick sits at its change: a third and two thirds along the clip.
  for (std::size_t i = 0; i < 2; ++i) {
    const double x = ticks[i]->mapToItem(body, QPointF(1, 0)).x();
    EXPECT_NEAR(x / body->width(), (i + 1) / 3.0, 0.02) << i;
  }
  // The library tile marks the video's changes too.
  ASSERT_NE(editor_.await_item(QStringLiteral("shot_marks")), nullptr);

  editor_.click(body, QPointF(10, 30), Qt::NoModifier, Qt::RightButton);
  ASSERT_NE(editor_.await_item(QStringLiteral("clip_menu_cut")), nullptr);
  QQuickItem* split = editor_.await_item(QStringLiteral("clip_menu_split_at_shots"));
  ASSERT_NE(split, nullptr);
  editor_.click(split);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.count === 3")));
  const QString spans = QStringLiteral(
      "(function(t) { var out = []; for (var i = 0; i < t.clips.count; ++i) out.push(t.clips.get(i).start + '+' + "
      "t.clips.get(i).duration); return out.join(' ') })(EditorState.project.timeline.tracks.get(0))");
  EXPECT_EQ(editor_.eval(spans).toString(), QStringLiteral("0+24 24+24 48+24"));
  // One step: a single undo brings the whole clip back.
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.count === 1")));
  EXPECT_EQ(editor_.eval(spans).toString(), QStringLiteral("0+72"));
}

}  // namespace
}  // namespace tarvane::e2e
