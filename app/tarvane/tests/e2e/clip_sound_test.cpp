// A video's own sound cut as a person does: the clip menu under the right
// button, Detach audio, a J-cut and an L-cut each by one Alt-drag of the
// sound's edge, the level and fades of a video's sound in the inspector, and
// exports checked with ffmpeg: where the sound starts against the picture's
// cut, and its level.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
// The engine's export tests read an export's sound the same way.
#include "../../../../libs/tarvane-engine/tests/media_fixture.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// The level of the lavfi sine (amplitude 1/8) spread over two channels.
constexpr double kToneRms = 0.125 / 2;

using engine::test_support::rms;

// The file's sound, as interleaved stereo floats at 48 kHz.
std::vector<float> decoded_audio(const fs::path& file) {
  return engine::test_support::decoded_audio(file, file.parent_path());
}

// The first second at which the sound is clearly heard.
double first_sound(const std::vector<float>& samples) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::fabs(samples[i]) > 0.03F) return static_cast<double>(i / 2) / 48000.0;
  }
  return -1;
}

// The blue of the picture's centre at `seconds`.
int blue_at(const fs::path& file, double seconds) {
  const fs::path raw = file.parent_path() / "pixel.rgb";
  EXPECT_TRUE(workers::testing::run_ffmpeg(
      "-ss " + std::to_string(seconds) + " -i '" + file.string() +
      "' -frames:v 1 -vf scale=32:18,crop=1:1:16:9 -f rawvideo -pix_fmt rgb24 '" + raw.string() +
      "'"));
  std::ifstream in(raw, std::ios::binary);
  unsigned char rgb[3] = {0, 0, 0};
  in.read(reinterpret_cast<char*>(rgb), 3);
  return rgb[2];
}

class ClipSoundScenario : public ::testing::Test {
 protected:
  // `name`.mp4: a 320x180 picture of `colour` at 24 fps, with the 440 Hz
  // tone or silence.
  fs::path make(const std::string& name, const std::string& colour, int seconds, bool tone) {
    const fs::path file = home_.path() / (name + ".mp4");
    const std::string length = std::to_string(seconds);
    const std::string sound = tone ? "sine=frequency=440:sample_rate=48000:duration=" + length
                                   : "anullsrc=r=48000:cl=stereo:d=" + length;
    EXPECT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i color=c=" + colour + ":size=320x180:rate=24:duration=" + length +
        " -f lavfi -i " + sound + " -pix_fmt yuv420p -c:a aac -ac 2 -shortest '" + file.string() +
        "'"));
    return file;
  }

  QString clip_id(int track, int clip) {
    return editor_
        .eval(QStringLiteral("EditorState.project.timeline.tracks.get(%1).clips.get(%2).id")
                  .arg(track)
                  .arg(clip))
        .toString();
  }

  // The right button on the clip, and the menu it opens.
  QQuickItem* open_menu(const QString& id) {
    editor_.click(clip_item(editor_, id), QPointF(30, 30), Qt::NoModifier, Qt::RightButton);
    return editor_.await_item(QStringLiteral("clip_menu_cut"));
  }


  TempHome home_{"clip-sound"};
  Editor editor_;
};

// A silent room (red) cut to a talking head (blue) whose sound starts 1 s
// before its picture and runs 1 s past it: the head's sound detached from
// the clip menu, then each of its edges dragged with Alt.
TEST_F(ClipSoundScenario, DetachFromTheClipMenuThenAJAndAnLCutByAltDragAndTheExportHasThem) {
  const fs::path room = make("room", "red", 4, false);
  const fs::path head = make("head", "blue", 8, true);
  ASSERT_TRUE(editor_.started());
  ASSERT_TRUE(editor_.new_project_with_clip(room));
  editor_.file_answers.push_back(QString::fromStdString(head.string()));
  (void)editor_.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  (void)editor_.eval(
      QStringLiteral("EditorState.drop_media(EditorState.project.media.get(1).id,"
                     " EditorState.project.timeline.tracks.get(0).id, 96, 0, false)"));
  ASSERT_TRUE(editor_.wait_for(
      QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.count === 2")));
  const QString talk = clip_id(0, 1);
  ASSERT_TRUE(clip_span_becomes(editor_, talk, "96+192"));
  // The head's first two seconds go: its start edge dragged in, which the
  // magnetic main lane closes up behind.
  drag_clip_edge(editor_, talk, "left_edge", 48, Qt::NoModifier);
  ASSERT_TRUE(clip_span_becomes(editor_, talk, "96+144"));
  // And its last second, which leaves the sound room to run on.
  drag_clip_edge(editor_, talk, "right_edge", -24, Qt::NoModifier);
  ASSERT_TRUE(clip_span_becomes(editor_, talk, "96+120"));

  // The right button selects the clip and opens the menu; Escape closes
  // the menu alone and the clip stays selected.
  QQuickItem* cut = open_menu(talk);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.selected_clip")).toString(), talk);
  QQuickItem* unlink = editor_.item(QStringLiteral("clip_menu_link"));
  ASSERT_NE(unlink, nullptr);
  EXPECT_FALSE(unlink->isEnabled()) << "one unlinked clip has nothing to link";
  editor_.key(Qt::Key_Escape);
  ASSERT_TRUE(wait_until([&] { return editor_.item(QStringLiteral("clip_menu_cut")) == nullptr; }));
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.selected_clip")).toString(), talk);

  // Detach audio: the sound on a new audio track under the picture, linked.
  open_menu(talk);
  editor_.click(editor_.await_item(QStringLiteral("clip_menu_detach_audio")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
  ASSERT_EQ(editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(1).kind")).toInt(),
            1);
  const QString sound = clip_id(1, 0);
  ASSERT_TRUE(clip_span_becomes(editor_, sound, "96+120"));
  EXPECT_EQ(editor_.eval(clip_expr(talk) + QStringLiteral(".link")).toString(),
            editor_.eval(clip_expr(sound) + QStringLiteral(".link")).toString());
  EXPECT_FALSE(editor_.eval(clip_expr(talk) + QStringLiteral(".has_audio")).toBool());
  // The picture has no sound of its own now: the menu offers no detach.
  open_menu(talk);
  EXPECT_EQ(editor_.item(QStringLiteral("clip_menu_detach_audio")), nullptr);
  editor_.key(Qt::Key_Escape);
  ASSERT_TRUE(wait_until([&] { return editor_.item(QStringLiteral("clip_menu_cut")) == nullptr; }));

  // J-cut: the sound's start edge, Alt held, 1 s earlier; the picture stays.
  drag_clip_edge(editor_, sound, "left_edge", -24, Qt::AltModifier);
  ASSERT_TRUE(clip_span_becomes(editor_, sound, "72+144"));
  EXPECT_TRUE(clip_span_becomes(editor_, talk, "96+120"));
  // L-cut: its end edge 1 s later; the picture still stays.
  drag_clip_edge(editor_, sound, "right_edge", 24, Qt::AltModifier);
  ASSERT_TRUE(clip_span_becomes(editor_, sound, "72+168"));
  EXPECT_TRUE(clip_span_becomes(editor_, talk, "96+120"));
  // Trimmed, the two are still in step: no offset on either.
  EXPECT_EQ(editor_.eval(clip_expr(sound) + QStringLiteral(".sync_offset")).toString(), QString());

  const fs::path out = home_.path() / "cut.mp4";
  ASSERT_TRUE(export_through_dialog(editor_, out, QStringLiteral("720p")));
  const std::vector<float> audio = decoded_audio(out);
  // The picture cuts to blue at 4 s; the head's voice is heard from 3 s on.
  EXPECT_LT(blue_at(out, 3.5), 80);
  EXPECT_GT(blue_at(out, 4.5), 160);
  EXPECT_NEAR(first_sound(audio), 3.0, 0.05);
  EXPECT_NEAR(rms(audio, 3.2, 3.8), kToneRms, 0.01);
  // After the picture's end at 9 s the voice runs on for a second.
  EXPECT_GT(blue_at(out, 8.5), 160);
  EXPECT_LT(blue_at(out, 9.5), 80);
  EXPECT_NEAR(rms(audio, 9.2, 9.8), kToneRms, 0.01);

  // One Ctrl+Z per gesture: the L-cut, the J-cut, then the detach.
  for (const char* want : {"72+144", "96+120"}) {
    editor_.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(clip_span_becomes(editor_, sound, want));
  }
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 1")));
  EXPECT_TRUE(editor_.eval(clip_expr(talk) + QStringLiteral(".has_audio")).toBool());
}

// A talking head's own sound at half its level with a second's fade-in,
// set in the video inspector's Audio section.
TEST_F(ClipSoundScenario, TheLevelAndFadesOfAVideosOwnSoundAreSetInItsInspector) {
  const fs::path head = make("head", "blue", 3, true);
  ASSERT_TRUE(editor_.started());
  ASSERT_TRUE(editor_.new_project_with_clip(head));
  ASSERT_TRUE(editor_.wait_for(
      QStringLiteral("EditorState.project.timeline.tracks.count === 1"
                     " && EditorState.project.timeline.tracks.get(0).clips.count === 1")));
  const QString clip = clip_id(0, 0);
  ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor_, clip));
  QQuickItem* section = editor_.await_item(QStringLiteral("VisualAudioBranch"));
  ASSERT_NE(section, nullptr);
  QQuickItem* volume = editor_.item(QStringLiteral("volume_row"), section);
  ASSERT_NE(volume, nullptr);
  scroll_into_view(editor_, volume);
  enter_value(editor_, volume, QStringLiteral("50"));
  ASSERT_TRUE(editor_.wait_for(clip_expr(clip) + QStringLiteral(".volume === 0.5")));
  QQuickItem* fade_in = editor_.item(QStringLiteral("fade_in_row"), section);
  ASSERT_NE(fade_in, nullptr);
  scroll_into_view(editor_, fade_in);
  enter_value(editor_, fade_in, QStringLiteral("1"));
  ASSERT_TRUE(editor_.wait_for(clip_expr(clip) + QStringLiteral(".fade_in === 1")));

  const fs::path out = home_.path() / "level.mp4";
  ASSERT_TRUE(export_through_dialog(editor_, out, QStringLiteral("720p")));
  const std::vector<float> audio = decoded_audio(out);
  EXPECT_NEAR(rms(audio, 1.5, 2.5), kToneRms * 0.5, 0.008);
  // Half-way through the fade the gain is about a quarter.
  EXPECT_NEAR(rms(audio, 0.45, 0.55), kToneRms * 0.25, 0.008);
  EXPECT_LT(rms(audio, 0.0, 0.05), kToneRms * 0.1);
}

}  // namespace
}  // namespace tarvane::e2e
