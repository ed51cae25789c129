// Playback in the editor's real window, for bench/window_playback.sh: the
// editor is started and driven as a person drives it (the end-to-end suite's
// driver): a project whose timeline runs at 30 fps is opened with Open (its
// file written here, as the editor saves one), a 1080p30 clip with sound is
// imported and dropped on the timeline, a press at the ruler's start, Space
// to play once the player shows the clip's first picture. Over 15 seconds of playback the
// window's own frame swaps are counted, and of them the ones that presented a
// new picture in the player (the player's image differs from the one the
// previous swap showed), with how far the playhead moved.
//
//   window_playback_job MEDIA

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include "e2e/editor_driver.hpp"
#include "globals/frame_view.hpp"
#include "globals/globals.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/support/log.hpp"

Q_IMPORT_QML_PLUGIN(TarvanePlugin)
Q_IMPORT_QML_PLUGIN(Tarvane_GlobalsPlugin)

using namespace tarvane;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_playback_job MEDIA\n");
    return 2;
  }
  const std::filesystem::path media = std::filesystem::absolute(argv[1]);
  support::init_logging();
  QApplication app(argc, argv);
  e2e::TempHome home("window-playback");
  const std::filesystem::path project_file = home.path() / "playback.tarvane";
  if (auto written = models::persist::write_project(models::Project::new_("playback", {30, 1}), project_file);
      !written) {
    std::fprintf(stderr, "project: %s\n", written.error().message.c_str());
    return 1;
  }
  e2e::Editor editor;
  if (!editor.started()) return 1;
  editor.file_answers.push_back(QString::fromStdString(project_file.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  if (!editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.project.timeline.fps_num === 30"))) {
    std::fprintf(stderr, "the editor did not open the 30 fps project\n");
    return 1;
  }
  // The player shows the empty timeline's picture until the clip's first one arrives.
  auto* player = qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
  if (player == nullptr) {
    std::fprintf(stderr, "no player\n");
    return 1;
  }
  const qint64 empty_timeline = player->frame().cacheKey();
  editor.file_answers.push_back(QString::fromStdString(media.string()));
  (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  if (!editor.wait_for(QStringLiteral("EditorState.project.media.count === 1"))) {
    std::fprintf(stderr, "the editor did not import the clip\n");
    return 1;
  }
  (void)editor.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(0).id, '', 0, 0, false)"));
  if (!editor.wait_for(QStringLiteral("EditorState.can_undo"))) {
    std::fprintf(stderr, "the editor did not drop the clip\n");
    return 1;
  }
  // A press on the ruler at its start puts the playhead there and the keys on the timeline.
  QQuickItem* ruler = editor.await_item(QStringLiteral("seek_area"));
  if (ruler == nullptr) {
    std::fprintf(stderr, "no ruler\n");
    return 1;
  }
  editor.click(ruler, QPointF(2, ruler->height() / 2));
  // Playback starts once the player shows the clip, as a person presses play after seeing it: the
  // 15 seconds then measure playing, not the clip's decoder opening.
  if (!e2e::wait_until([&] { return !player->frame().isNull() && player->frame().cacheKey() != empty_timeline; })) {
    std::fprintf(stderr, "the player shows no picture\n");
    return 1;
  }
  const double fps = editor.eval(QStringLiteral("EditorState.project.timeline.fps_num / EditorState.project.timeline.fps_den")).toDouble();

  editor.key(Qt::Key_Space);
  if (!editor.wait_for(QStringLiteral("TimelineState.playing && TimelineState.playhead > 0"))) {
    std::fprintf(stderr, "playback did not start\n");
    return 1;
  }
  // The picture a frame is about to draw, taken as the scene is synchronised,
  // and whether the swap that ends the frame shows a new one.
  qint64 drawing = 0;
  qint64 shown = player->frame().cacheKey();
  int swaps = 0;
  int presented = 0;
  int arrived = 0;
  // The frames asked for: every step of the playhead sends one request.
  int steps = 0;
  QObject::connect(editor.window(), &QQuickWindow::beforeSynchronizing, player,
                   [&] { drawing = player->frame().cacheKey(); }, Qt::DirectConnection);
  QObject::connect(editor.window(), &QQuickWindow::frameSwapped, player, [&] {
    ++swaps;
    if (drawing != shown) ++presented;
    shown = drawing;
  }, Qt::DirectConnection);
  QObject::connect(editor.g().preview_state.get(), &globals::PreviewState::frameChanged, player, [&] { ++arrived; });
  QObject::connect(editor.g().timeline_state.get(), &globals::TimelineState::playheadChanged, player, [&] { ++steps; });
  const int from = editor.g().timeline_state->playhead();
  // The window's own event loop runs the 15 seconds, as in the editor: a
  // loop that polls and sleeps would hold back the pictures it counts.
  QEventLoop loop;
  QTimer::singleShot(std::chrono::seconds(15), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  QObject::connect(editor.g().timeline_state.get(), &globals::TimelineState::playingChanged, &loop, &QEventLoop::quit);
  QElapsedTimer clock;
  clock.start();
  loop.exec();
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const bool still_playing = editor.g().timeline_state->playing();
  const int to = editor.g().timeline_state->playhead();
  QObject::disconnect(editor.window(), nullptr, player, nullptr);
  QObject::disconnect(editor.g().preview_state.get(), nullptr, player, nullptr);
  QObject::disconnect(editor.g().timeline_state.get(), nullptr, player, nullptr);
  std::printf("%.1f s of playback of a %.3g fps timeline: %.2f new pictures presented a second (%.2f reached the "
              "player, %.2f asked for), %.2f frame swaps a second, playhead %.2f timeline frames a second%s\n",
              seconds, fps, presented / seconds, arrived / seconds, steps / seconds, swaps / seconds,
              (to - from) / seconds,
              still_playing ? "" : " (playback stopped early)");
  editor.key(Qt::Key_Space);
  return 0;
}
