// The picture the player shows once playback stops: playing on a busy
// machine may fall behind and show earlier pictures, but at rest the player
// shows the playhead's own.

#include <gtest/gtest.h>

#include <string>

#include "coded_frames.hpp"
#include "editor_driver.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// A 1080p movie at 60 frames a second whose picture N shows N in bands
// across its top quarter, as make_coded's pictures do, over testsrc2's
// moving pattern.
bool make_coded60(const fs::path& file, int seconds) {
  const std::string length = ":rate=60:duration=" + std::to_string(seconds);
  const std::string code = "geq=lum='if(mod(floor(N/pow(2,floor(X*8/W))),2),235,16)':cb=128:cr=128";
  const std::string bands = "[1]scale=1920:270:flags=neighbor[code];[0][code]overlay";
  return workers::testing::run_ffmpeg("-f lavfi -i testsrc2=size=1920x1080" + length +
                                      " -f lavfi -i \"nullsrc=size=160x90" + length + "," + code +
                                      "\" -filter_complex \"" + bands +
                                      "\" -pix_fmt yuv420p -preset veryfast " + file.string());
}

// The number the player's picture shows in its top quarter.
int shown_code(globals::FrameView& player) {
  const QImage frame = player.frame();
  return code_in(frame, 0, frame.width(), frame.height() / 8);
}

// A 24 fps clip of 3 s, then a 60 fps one slowed to 0.4x (a picture a tick)
// with a crossfade over the cut, played as a user played them: Home, Right
// to a frame, Space, and Space again a second or more later, past the
// crossfade.
TEST(PausedPicture, PausedAfterPlayingThroughATransitionShowsThePlayheadsPicture) {
  TempHome home("paused-picture");
  const fs::path first = home.path() / "first24.mp4";
  const fs::path slowed = home.path() / "coded60.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc2=size=1920x1080:rate=24:duration=3 -pix_fmt yuv420p -preset veryfast " +
      first.string()));
  ASSERT_TRUE(make_coded60(slowed, 3));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(first));
  const int cut = 72;
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorCommands.timeline_end() === %1").arg(cut)));
  const QString clips = QStringLiteral("EditorState.project.timeline.tracks.get(0).clips");
  editor.file_answers.push_back(QString::fromStdString(slowed.string()));
  (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  (void)editor.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(1).id,"
                                   " EditorState.project.timeline.tracks.get(0).id, %1, 0, false)")
                        .arg(cut));
  ASSERT_TRUE(editor.wait_for(clips + QStringLiteral(".count === 2")));
  const QString second =
      editor
          .eval(QStringLiteral("(function() { for (let j = 0; j < %1.count; ++j)"
                               " if (%1.get(j).start === %2) return %1.get(j).id; return '' })()")
                    .arg(clips)
                    .arg(cut))
          .toString();
  ASSERT_FALSE(second.isEmpty());
  (void)editor.eval(QStringLiteral("InspectorState.set_clip_speed('%1', 2, 5, false)").arg(second));
  ASSERT_TRUE(
      editor.wait_for(QStringLiteral("EditorCommands.timeline_end() === %1").arg(cut + 180)));
  (void)editor.eval(
      QStringLiteral("EffectsState.add_transition('%1', 'crossfade', %2)").arg(second).arg(cut));
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("EditorState.project.timeline.tracks.get(0).transitions.length === 1")));
  editor.settle();

  auto* player =
      qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
  ASSERT_NE(player, nullptr);
  // Played first from inside the slowed clip; then, as the user played it
  // again, from before the crossfade, across it, onto the pictures the first
  // run left in the frame cache. Each start is stepped to with the arrows,
  // which nudge a selected clip: the one dropped last is let go first.
  editor.key(Qt::Key_Escape);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 0")));
  struct Run {
    int from;
    int until;
  };
  for (const Run run : {Run{100, 124}, Run{54, 114}}) {
    SCOPED_TRACE("played from " + std::to_string(run.from));
    editor.key(Qt::Key_Home);
    for (int i = 0; i < run.from; ++i) editor.key(Qt::Key_Right);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead === %1").arg(run.from)));
    editor.key(Qt::Key_Space);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead >= %1").arg(run.until)));
    editor.key(Qt::Key_Space);
    ASSERT_FALSE(editor.eval(QStringLiteral("TimelineState.playing")).toBool());
    const int paused_at = editor.eval(QStringLiteral("TimelineState.playhead")).toInt();
    ASSERT_GT(paused_at, cut + 12) << "paused inside the crossfade";
    ASSERT_LT(paused_at, cut + 180) << "paused at the end";

    // The slowed clip's picture at the playhead: one a tick from the cut.
    const int wanted = paused_at - cut;
    int seen = -1;
    EXPECT_TRUE(wait_until([&] { return (seen = shown_code(*player)) == wanted; }))
        << "paused at " << paused_at << " the player shows picture " << seen << ", not " << wanted;
    EXPECT_EQ(editor.eval(QStringLiteral("TimelineState.playhead")).toInt(), paused_at);
  }
}

}  // namespace
}  // namespace tarvane::e2e
