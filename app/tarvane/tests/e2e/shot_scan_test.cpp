// Shots found without being asked, in the real window: a video imported is
// scanned in the background, its tile showing the job while it runs; its
// shot changes then show as ticks on the tile and across its clip's
// filmstrip, "Split at shot changes" on the clip's menu splits there, and
// the shots are saved with the project. The tile's cancel button stops a
// scan and keeps nothing of it. A file whose scan fails is told of in the
// title bar, not in a dialog, and is not scanned again while it is as it was.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// Hard cuts at 1, 2 and 3 s between testsrc2, smptebars, rgbtestsrc and a
// long last shot of testsrc2, at 24 fps: a scan long enough to be seen.
bool make_cuts(const fs::path& file, int last_seconds) {
  return workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc2=size=320x180:rate=24:duration=1 -f lavfi -i smptebars=size=320x180:rate=24:duration=1 "
      "-f lavfi -i rgbtestsrc=size=320x180:rate=24:duration=1 -f lavfi -i testsrc2=size=320x180:rate=24:duration=" +
      std::to_string(last_seconds) +
      " -filter_complex '[0][1][2][3]concat=n=4:v=1:a=0' -c:v libx264 -preset ultrafast -pix_fmt yuv420p '" +
      file.string() + "'");
}

TEST(ShotScan, AnImportedVideoShowsItsShotChangesWithoutBeingAskedAndSplitsThere) {
  TempHome home("shot-scan");
  const fs::path cuts = home.path() / "cuts.mp4";
  ASSERT_TRUE(make_cuts(cuts, 27));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(cuts));

  // The tile tells of the scan while it runs.
  QQuickItem* label = editor.await_item(QStringLiteral("job_label"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->property("text").toString(), QStringLiteral("Finding shots"));
  const QString changes = QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).shot_changes.join(',')");
  ASSERT_TRUE(editor.wait_for(changes + QStringLiteral(" === '24,48,72'"), std::chrono::seconds(180)))
      << editor.eval(changes).toString().toStdString() << " "
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  EXPECT_TRUE(editor.wait_for(QStringLiteral("AnalysisJobs.jobs.count === 0")));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.media.get(0).shot_marks.length")).toInt(), 3);

  editor.click(editor.await_item(QStringLiteral("fit_button")));
  editor.settle();
  ASSERT_NE(editor.await_item(QStringLiteral("shot_marks")), nullptr);
  EXPECT_EQ(editor.items(QStringLiteral("clip_shot_tick")).size(), 3U);

  const QString clip = editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id")).toString();
  editor.click(clip_item(editor, clip), QPointF(10, 30), Qt::NoModifier, Qt::RightButton);
  QQuickItem* split = editor.await_item(QStringLiteral("clip_menu_split_at_shots"));
  ASSERT_NE(split, nullptr);
  editor.click(split);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.count === 4")));
  const QString spans = QStringLiteral(
      "(function(t) { var out = []; for (var i = 0; i < t.clips.count; ++i) out.push(t.clips.get(i).start + '+' + "
      "t.clips.get(i).duration); return out.join(' ') })(EditorState.project.timeline.tracks.get(0))");
  EXPECT_EQ(editor.eval(spans).toString(), QStringLiteral("0+24 24+24 48+24 72+648"));

  // Kept with the project it was imported in.
  const fs::path project = home.path() / "scanned.tarvane";
  ASSERT_TRUE(save_as(editor, project));
  std::stringstream text;
  text << std::ifstream(project).rdbuf();
  EXPECT_NE(text.str().find("\"shots\""), std::string::npos);

  // A second video's scan, cancelled from its tile, leaves it without shots.
  const fs::path more = home.path() / "more.mp4";
  ASSERT_TRUE(make_cuts(more, 57));
  editor.file_answers.push_back(QString::fromStdString(more.string()));
  (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  QQuickItem* cancel = editor.await_item(QStringLiteral("job_cancel"));
  ASSERT_NE(cancel, nullptr);
  editor.click(cancel);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("AnalysisJobs.jobs.count === 0")));
  editor.settle();
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.media.get(1).shot_marks.length")).toInt(), 0);
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString(), QString());
}

// The number of shot changes the window shows on the media item of `file`.
QString shot_marks_of(const fs::path& file) {
  return QStringLiteral(
             "(function() { const m = EditorState.project.media; for (let i = 0; i < m.count; ++i)"
             " if (m.get(i).path === '%1') return m.get(i).shot_marks.length; return -1 })()")
      .arg(QString::fromStdString(file.string()));
}

models::MediaId add_media(models::Project& p, const fs::path& file, std::uint32_t width,
                          std::uint32_t height, models::Rational rate, std::int64_t frames) {
  models::MediaSource m;
  m.id = models::next_media_id();
  m.path = file;
  m.width = width;
  m.height = height;
  m.frame_rate = rate;
  m.duration = {frames, rate};
  return p.insert_media(m);
}

TEST(ShotScan, AFileThatCannotBeScannedIsToldOfQuietlyOnceAndNotScannedAgain) {
  TempHome home("shot-scan-failed");
  // Six seconds of which only the first two or three still decode: the file
  // was cut short after it was imported.
  const fs::path cut = home.path() / "cut.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc2=s=640x360:r=25:d=6 -c:v libx264 -movflags +faststart '" + cut.string() +
      "'"));
  fs::resize_file(cut, fs::file_size(cut) * 2 / 5);
  // Scanned after it, in the order of the pool: its shots shown tell that
  // the scans of the project's opening are over.
  const fs::path cuts = home.path() / "cuts.mp4";
  ASSERT_TRUE(make_cuts(cuts, 1));
  models::Project p = models::Project::new_("damaged", {25, 1});
  (void)add_media(p, cut, 640, 360, {25, 1}, 150);
  (void)add_media(p, cuts, 320, 180, {24, 1}, 96);
  const fs::path project = home.path() / "damaged.tarvane";
  ASSERT_TRUE(models::persist::write_project(p, project).has_value());

  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "second open" : "first open");
    // Changed since, the good file is scanned again.
    if (again) fs::last_write_time(cuts, fs::last_write_time(cuts) + std::chrono::seconds(2));
    Editor editor;
    ASSERT_TRUE(editor.started());
    editor.file_answers.push_back(QString::fromStdString(project.string()));
    (void)editor.eval(QStringLiteral("EditorState.open_project()"));
    ASSERT_TRUE(
        editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.project_path === '%1'")
                            .arg(QString::fromStdString(project.string()))));
    ASSERT_TRUE(
        editor.wait_for(shot_marks_of(cuts) + QStringLiteral(" === 3"), std::chrono::seconds(180)));
    editor.settle();
    EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString(), QString());
    EXPECT_EQ(editor.eval(QStringLiteral("EditorState.background_notice")).toString(),
              again ? QString() : QStringLiteral("Could not find the shots of cut.mp4"));
    if (again) continue;
    // Its Details say why, once.
    QQuickItem* details = editor.await_item(QStringLiteral("autosave_details_area"));
    ASSERT_NE(details, nullptr);
    editor.click(details);
    EXPECT_TRUE(editor.eval(QStringLiteral("EditorState.error_message"))
                    .toString()
                    .startsWith(QStringLiteral("Could not find the shots of cut.mp4: ")));
    EXPECT_EQ(editor.eval(QStringLiteral("EditorState.background_notice")).toString(), QString());
    (void)editor.eval(QStringLiteral("EditorState.error_message = ''"));
    // Kept with the project by its next save.
    editor.key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(wait_until(
        [&] { return e2e::bytes_of(project).find("\"shots_failure\"") != std::string::npos; }));
  }
}

}  // namespace
}  // namespace tarvane::e2e
