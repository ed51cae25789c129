// A clip cut between two of its source pictures, in the real window: the
// playhead put on a frame where the clip shows no whole source picture, then
// Ctrl+B with nothing selected. The export of the two parts holds the same
// pictures and sound as the export of the whole clip, frame for frame (the
// ffmpeg tool's framemd5 of both movies), for a 30 fps file with 44.1 kHz
// sound on a 60 fps timeline, as it is, at 0.75x and under a "Ramp up".

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/param.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e::split_export {
namespace {

namespace fs = std::filesystem;

constexpr models::Rational kTimeline{60, 1};
constexpr models::Rational kFile{30, 1};

std::string frame_hashes(const fs::path& movie) {
  std::istringstream all(
      output_of("ffmpeg -v error -nostdin -i '" + movie.string() + "' -map 0 -f framemd5 -"));
  std::string out;
  for (std::string line; std::getline(all, line);)
    if (!line.starts_with('#')) out += line + "\n";
  return out;
}

struct Retime {
  const char* name;
  models::Rational speed;
  const char* ramp;  // a speed ramp preset, or null
};

class SplitExport : public ::testing::TestWithParam<Retime> {};

TEST_P(SplitExport, TheTwoPartsExportAsTheWholeClipFrameForFrame) {
  const Retime& retime = GetParam();
  TempHome home("split-export");
  const fs::path file = home.path() / "numbers.mp4";
  // Coded without noise substitution: the AAC decoder draws that noise from a
  // generator that starts afresh with every decoder, so the part that plays
  // as it is would not hear the whole's.
  ASSERT_TRUE(
      workers::testing::run_ffmpeg("-f lavfi -i testsrc2=size=320x180:rate=30:duration=4 -f lavfi "
                                   "-i sine=frequency=330:duration=4 "
                                   "-pix_fmt yuv420p -c:v libx264 -g 1 -c:a aac -aac_pns 0 -shortest '" +
                                   file.string() + "'"));
  models::Project p = models::Project::new_("cut", kTimeline);
  const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  models::MediaSource m;
  m.id = models::next_media_id();
  m.path = file;
  m.width = 320;
  m.height = 180;
  m.frame_rate = kFile;
  m.duration = {120, kFile};
  m.has_audio = true;
  const auto media = p.insert_media(m);
  const auto clip = p.add_clip(v1, media, {{0, kFile}, {120, kFile}}, {0, kTimeline});
  ASSERT_TRUE(clip.has_value());
  ASSERT_TRUE(p.set_clip_speed(*clip, retime.speed, false).has_value());
  if (retime.ramp != nullptr) {
    ASSERT_TRUE(p.set_speed_curve(*clip, models::speed_curve_preset(retime.ramp)).has_value());
  }
  const fs::path project = home.path() / "cut.tarvane";
  ASSERT_TRUE(models::persist::write_project(p, project).has_value());

  Editor editor;
  ASSERT_TRUE(editor.started());
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  const QString id = QString::number(clip->value);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home && ") + clip_expr(id) +
                              QStringLiteral(" !== undefined")));
  const fs::path whole = home.path() / "whole.mp4";
  ASSERT_TRUE(export_through_dialog(editor, whole));

  // Frame 61 of the timeline falls between two source pictures at 0.75x
  // and in the ramp.
  seek(editor, 61);
  editor.key(Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.can_undo")));
  ASSERT_EQ(editor.eval(QStringLiteral("EditorState.refused_edits")).toInt(), 0);
  const fs::path parts = home.path() / "parts.mp4";
  ASSERT_TRUE(export_through_dialog(editor, parts));

  const std::string want = frame_hashes(whole);
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(frame_hashes(parts), want) << retime.name;
}

INSTANTIATE_TEST_SUITE_P(
    Retimes, SplitExport,
    ::testing::Values(Retime{"a 30 fps file on 60 fps", {1, 1}, nullptr},
                      Retime{"a 30 fps file at 0.75x on 60 fps", {3, 4}, nullptr},
                      Retime{"under a ramp up", {1, 1}, "ramp_up"}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace tarvane::e2e::split_export
