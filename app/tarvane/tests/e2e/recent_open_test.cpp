// A project opened from its recent entry in the real window: the background
// decoding its open starts (the shot scan, filmstrips, thumbnails) waits
// until the window has drawn the project's first picture, and no longer.

#include <gtest/gtest.h>

#include <atomic>

#include <QQuickWindow>

#include "editor_driver.hpp"
#include "globals/app_state.hpp"
#include "globals/preview_state.hpp"
#include "shell/recent.hpp"
#include "short_media.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/support/background_hold.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

TEST(RecentOpen, BackgroundWorkWaitsUntilTheOpenedProjectsFirstPictureIsDrawn) {
  TempHome home("recent-open-hold");
  models::Project p = models::Project::new_("bars", {25, 1});
  const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto bars = add_one_second_file(
      p, home.path() / "bars.mp4",
      "-f lavfi -i smptebars=size=160x90:rate=25:duration=1 -c:v libx264", false);
  ASSERT_TRUE(p.add_clip(v1, bars, {{0, {25, 1}}, {25, {25, 1}}}, {0, {25, 1}}).has_value());
  const fs::path project = home.path() / "bars.tarvane";
  ASSERT_TRUE(models::persist::write_project(p, project).has_value());
  (void)shell::recent::push(shell::recent::file_path(), project);

  Editor editor;
  ASSERT_TRUE(editor.started());
  QQuickItem* entry = editor.await_text(QString::fromStdString(project.string()));
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(support::background_work_held());

  // What the hold is at the picture's arrival, and at the swap of the first
  // frame that shows it (the frame may be drawn on the window's own thread).
  std::atomic<bool> pictured{false};
  std::atomic<bool> held_at_picture{false};
  std::atomic<bool> synced{false};
  std::atomic<int> held_at_swap{-1};
  QQuickWindow* window = editor.window();
  const auto picture = QObject::connect(editor.g().preview_state.get(),
                                        &globals::PreviewState::frameChanged, window, [&] {
                                          if (!pictured.exchange(true))
                                            held_at_picture = support::background_work_held();
                                        });
  const auto sync = QObject::connect(
      window, &QQuickWindow::beforeSynchronizing, window,
      [&] { synced = synced || (pictured && !editor.g().app_state->show_home()); },
      Qt::DirectConnection);
  const auto swap = QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [&] {
        if (synced && held_at_swap < 0) held_at_swap = support::background_work_held() ? 1 : 0;
      },
      Qt::DirectConnection);
  editor.click(entry);
  EXPECT_TRUE(wait_until([&] { return held_at_swap >= 0; }));
  QObject::disconnect(picture);
  QObject::disconnect(sync);
  QObject::disconnect(swap);
  EXPECT_TRUE(held_at_picture);
  EXPECT_EQ(held_at_swap, 0);
  EXPECT_FALSE(support::background_work_held());
  EXPECT_TRUE(editor.wait_for(
      QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.count === 1")));
}

}  // namespace
}  // namespace tarvane::e2e
