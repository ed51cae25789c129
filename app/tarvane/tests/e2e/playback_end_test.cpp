// Space as playback reaches its end: the run has ended, so Space plays again
// from the start, as it does a moment later.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "editor_driver.hpp"
#include "globals/timeline_state.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

TEST(PlaybackEnd, SpacePressedAsPlaybackEndsPlaysAgainFromTheStart) {
  TempHome home("playback-end");
  const fs::path clip = home.path() / "short.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i testsrc=size=320x180:rate=24:duration=1 -pix_fmt yuv420p " +
                                           clip.string()));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(clip));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorCommands.timeline_end() === 24")));
  const int end = 24;
  editor.settle();

  // The press comes in the same turn of the event loop as the tick that
  // reached the end, before the editor has shown playback stopped.
  globals::TimelineState* timeline = editor.g().timeline_state.get();
  bool pressed = false;
  QObject::connect(timeline, &globals::TimelineState::playheadChanged, editor.window(), [&] {
    if (pressed || timeline->playhead() != end || !timeline->playing()) return;
    pressed = true;
    QCoreApplication::postEvent(editor.window(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    QCoreApplication::postEvent(editor.window(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
  });
  editor.key(Qt::Key_Space);
  ASSERT_TRUE(wait_until([&] { return pressed; })) << "playback never reached the end";
  QObject::disconnect(timeline, nullptr, editor.window(), nullptr);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playing && TimelineState.playhead > 6 && "
                                             "TimelineState.playhead < %1").arg(end)))
      << "playing " << timeline->playing() << " at " << timeline->playhead();
  editor.key(Qt::Key_Space);
}

}  // namespace
}  // namespace tarvane::e2e
