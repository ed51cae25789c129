// Two cameras of one interview lined up by their sound as a person does it:
// both clips selected on the timeline, the clip menu's Synchronise by sound,
// which runs as a background job on the first camera's tile, the notice
// that says the offset, the saved project and one undo.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/analysis_jobs.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

class SyncBySoundScenario : public ::testing::Test {
 protected:
  // A 30 fps camera that heard the voice `late` seconds after it started,
  // at `gain`, under hiss of amplitude `hiss` when not 0.
  fs::path camera(const std::string& name, double late, double gain, double hiss) {
    const fs::path file = home_.path() / (name + ".mp4");
    std::string sound = "[0:a]adelay=" + std::to_string(static_cast<int>(late * 1000 + 1000)) +
                        ":all=1,apad=pad_dur=1,volume=" + std::to_string(gain);
    if (hiss > 0) {
      sound += "[s];anoisesrc=color=white:amplitude=" + std::to_string(hiss) +
               ":seed=9[n];[s][n]amix=inputs=2:duration=first:normalize=0";
    }
    EXPECT_TRUE(workers::testing::run_ffmpeg(
        "-i '" + voice_.string() + "' -f lavfi -i testsrc2=s=320x180:r=30 -filter_complex '" + sound +
        "[a]' -map 1:v -map '[a]' -shortest -pix_fmt yuv420p -c:a aac -ac 2 '" + file.string() + "'"));
    return file;
  }

  // The id of the clip of the media named `name`.
  QString clip_of(const QString& name) {
    return editor_
        .eval(QStringLiteral("(function() { const tl = EditorState.project.timeline;"
                             " for (let t = 0; t < tl.tracks.count; ++t) { const cs = tl.tracks.get(t).clips;"
                             " for (let c = 0; c < cs.count; ++c) if (cs.get(c).name === '%1') return cs.get(c).id; }"
                             " return '' })()")
                  .arg(name))
        .toString();
  }

  int start_of(const QString& id) { return editor_.eval(clip_expr(id) + QStringLiteral(".start")).toInt(); }

  TempHome home_{"sync-by-sound"};
  fs::path voice_ = home_.path() / "voice.wav";
  Editor editor_;
};

// The main camera's sound is 0.32 s late (9.6 frames); the second one, a
// quarter as loud and under hiss, moves 9.6 frames later to meet it: to
// frame 10, playing its file from 0.4 frame in.
TEST_F(SyncBySoundScenario, BothClipsSelectedTheClipMenuLinesThemUpAndSaysByHowMuch) {
  ASSERT_EQ(std::system(("espeak-ng -w '" + voice_.string() +
                          "' 'We shot this with two cameras. The wide one started first, "
                          "and the close one a moment later, by the window.'")
                             .c_str()),
            0);
  const fs::path wide = camera("wide", 0.32, 1.0, 0.0);
  const fs::path close = camera("close", 0.0, 0.25, 0.03);
  ASSERT_TRUE(editor_.started());
  ASSERT_TRUE(editor_.new_project_with_clip(wide));
  editor_.file_answers.push_back(QString::fromStdString(close.string()));
  (void)editor_.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  (void)editor_.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(1).id, '', 0, 0, false)"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
  const QString wide_clip = clip_of(QStringLiteral("wide"));
  const QString close_clip = clip_of(QStringLiteral("close"));
  ASSERT_FALSE(wide_clip.isEmpty());
  ASSERT_FALSE(close_clip.isEmpty());
  EXPECT_EQ(start_of(close_clip), 0);

  // One clip, then the other with Shift; the right button keeps both.
  select_on_timeline(editor_, wide_clip);
  editor_.click(clip_item(editor_, close_clip), QPointF(20, 20), Qt::ShiftModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  editor_.click(clip_item(editor_, close_clip), QPointF(30, 30), Qt::NoModifier, Qt::RightButton);
  QQuickItem* sync = editor_.await_item(QStringLiteral("clip_menu_sync_by_sound"));
  ASSERT_NE(sync, nullptr);
  EXPECT_TRUE(sync->isEnabled());
  // The job's row, with its progress, on the tile of the camera that stays.
  globals::AnalysisJobs* jobs = editor_.g().analysis_jobs.get();
  const QString wide_media = editor_.eval(clip_expr(wide_clip) + QStringLiteral(".media")).toString();
  QString shown;
  QObject::connect(jobs, &globals::AnalysisJobs::revisionChanged, editor_.window(), [&] {
    const QVariantMap row = jobs->job_of(wide_media, jobs->revision());
    if (row.value(QStringLiteral("kind")).toString() == QStringLiteral("sync_by_sound"))
      shown = row.value(QStringLiteral("label")).toString();
  });
  editor_.click(sync);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.notice_title === 'Synchronised by sound'"),
                               std::chrono::seconds(60)));
  QObject::disconnect(jobs, nullptr, editor_.window(), nullptr);
  EXPECT_EQ(shown.toStdString(), "Synchronising by sound");
  // The job's end and the worker's notice reach the window by separate
  // ways, so under load the notice may come first.
  EXPECT_TRUE(editor_.wait_for(
      QStringLiteral("!AnalysisJobs.running('%1', 'sync_by_sound', AnalysisJobs.revision)").arg(wide_media)));

  QQuickItem* message = editor_.await_item(QStringLiteral("message_label"));
  ASSERT_NE(message, nullptr) << "no notice after synchronising";
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.notice_title")).toString(), QStringLiteral("Synchronised by sound"));
  EXPECT_EQ(message->property("text").toString().toStdString(),
            "\"close\" was 0.32 s early against \"wide\"; it moved 9.6 frames later.");
  editor_.click(editor_.await_item(QStringLiteral("ok_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.error_message === ''")));
  EXPECT_EQ(start_of(close_clip), 10);
  EXPECT_EQ(start_of(wide_clip), 0);

  // The saved project holds the new place.
  const fs::path project = home_.path() / "interview.tarvane";
  editor_.file_answers.push_back(QString::fromStdString(project.string()));
  editor_.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  const auto doc = nlohmann::json::parse(std::ifstream(project));
  std::vector<std::int64_t> starts;
  double heard_from = -1.0;
  for (const auto& track : doc["timeline"]["tracks"]) {
    for (const auto& clip : track[1]["clips"]) {
      starts.push_back(clip[1]["timeline"]["start"]["value"].get<std::int64_t>());
      const auto& source = clip[1]["content"]["Media"]["source"]["start"];
      if (starts.back() == 10)
        heard_from = source["value"].get<double>() * source["rate"]["den"].get<double>() /
                     source["rate"]["num"].get<double>();
    }
  }
  std::sort(starts.begin(), starts.end());
  EXPECT_EQ(starts, (std::vector<std::int64_t>{0, 10}));
  EXPECT_NEAR(heard_from, 0.4 / 30, 0.0002);

  // One undo takes it back.
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("%1.start === 0").arg(clip_expr(close_clip))));
}

}  // namespace
}  // namespace tarvane::e2e
