// Playback that starts before the sound output is open: the editor opens its
// output on a thread of its own once the window has drawn, and a sound
// server may take its time to answer. Space pressed meanwhile plays on the
// wall clock; once the server answers, playback goes on from where it is,
// now timed by the sound.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/timeline_state.hpp"
#include "media_workers/media_fixtures.hpp"
#include "sound_server.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

TEST(LateSound, PlaybackStartedBeforeTheSoundServerAnswersGoesOnWithTheSound) {
  TempHome home("late-sound");
  const fs::path clip = home.path() / "tone.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i testsrc=size=320x180:rate=24:duration=8 -f lavfi -i "
                                           "sine=frequency=440:duration=8 -pix_fmt yuv420p -c:a aac -shortest " +
                                           clip.string()));
  NullSoundServer server(home.path() / "pulse", true);
  ASSERT_TRUE(server.ready()) << "no PulseAudio server could be started";
  // For the editor's connection, before it starts its threads.
  const ScopedVariable variable("PULSE_SERVER", server.address());
  Editor editor;
  ASSERT_TRUE(editor.started());
  // The editor waits for the server's answer while it closes.
  struct AnswerAtEnd {
    NullSoundServer& server;
    ~AnswerAtEnd() { server.answer(); }
  } answer_at_end{server};
  ASSERT_TRUE(editor.new_project_with_clip(clip));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorCommands.timeline_end() === 192")));
  editor.settle();

  seek(editor, 24);
  editor.key(Qt::Key_Space);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playing && TimelineState.playhead > 30")));
  globals::TimelineState* timeline = editor.g().timeline_state.get();
  int last = timeline->playhead();
  int went_back_to = -1;
  QObject::connect(timeline, &globals::TimelineState::playheadChanged, editor.window(), [&] {
    if (timeline->playhead() < last) went_back_to = timeline->playhead();
    last = timeline->playhead();
  });

  server.answer();
  ASSERT_TRUE(wait_until([&] { return server.plays_a_stream(); })) << "the editor's sound never reached the server";
  const int heard_from = timeline->playhead();
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playing && TimelineState.playhead >= %1").arg(heard_from + 24)))
      << "the playhead stands at " << timeline->playhead() << " after " << heard_from;
  EXPECT_EQ(went_back_to, -1) << "the playhead went back from " << heard_from;

  // Space pauses, and Space plays on from there.
  editor.key(Qt::Key_Space);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!TimelineState.playing")));
  const int paused_at = timeline->playhead();
  editor.key(Qt::Key_Space);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playing && TimelineState.playhead > %1").arg(paused_at)));
  editor.key(Qt::Key_Space);
  QObject::disconnect(timeline, nullptr, editor.window(), nullptr);
}

}  // namespace
}  // namespace tarvane::e2e
