// The editor's side of bench/av_sync.sh: a clip with a flash and a beep
// together once a second played in the real window, driven as a person
// drives it (the end-to-end suite's driver), while the script records the
// screen and the sound server's monitor.
//
//   av_sync_job MEDIA FPS CASE GO_FILE
//     opens a FPS timeline of MEDIA alone with its sound, shows its first
//     picture, prints "region X Y W H" (a patch in the middle of the
//     player's picture, in the screen's pixels) and waits until GO_FILE
//     exists (the recording has started). Then CASE:
//       play   Space, and six seconds of playback;
//       seek   two seconds of playback, a press on the ruler at 5.5 s while
//              it plays, four seconds more;
//       pause  two seconds of playback, Space, a second paused, Space, four
//              seconds more;
//       speed  two seconds of playback, Space, the clip's speed set to 2x,
//              Space, three seconds more.
//     "mark US" is printed at the moment the case's last action was taken
//     (Space, the press), in microseconds of the system clock, as the
//     recording's time stamps are kept: the offsets counted are the ones
//     after it.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e/editor_driver.hpp"
#include "globals/frame_view.hpp"
#include "globals/globals.hpp"
#include "playback_project.hpp"
#include "tarvane/support/log.hpp"

using namespace tarvane;

namespace {

long long wall_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Runs the window's own event loop for `span`: a loop that polls and sleeps
// would hold back the pictures recorded.
void run_for(std::chrono::milliseconds span) {
  QEventLoop loop;
  QTimer::singleShot(span, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

void mark() {
  std::printf("mark %lld\n", wall_us());
  std::fflush(stdout);
}

bool space_to(e2e::Editor& editor, bool playing) {
  editor.key(Qt::Key_Space);
  if (editor.wait_for(playing ? QStringLiteral("TimelineState.playing") : QStringLiteral("!TimelineState.playing")))
    return true;
  std::fprintf(stderr, "Space did not %s playback\n", playing ? "start" : "stop");
  return false;
}

int run(const std::filesystem::path& media, int fps, const std::string& what, const QString& go_file) {
  e2e::TempHome home("av-sync");
  const std::filesystem::path project_file = home.path() / "av.tarvane";
  bench::PlaybackProject project;
  if (!bench::write_single_clip_project(project_file, media, {fps, 1}, project)) return 1;
  const auto started = std::chrono::steady_clock::now();
  e2e::Editor editor;
  if (!editor.started()) return 1;
  editor.file_answers.push_back(QString::fromStdString(project_file.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  if (!editor.wait_for(
          QStringLiteral("!AppState.show_home && EditorState.project.timeline.fps_num === %1").arg(fps))) {
    std::fprintf(stderr, "the editor did not open the %d fps project\n", fps);
    return 1;
  }
  auto* player = qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
  QQuickItem* ruler = editor.await_item(QStringLiteral("seek_area"));
  if (player == nullptr || ruler == nullptr) {
    std::fprintf(stderr, "no player or no ruler\n");
    return 1;
  }
  editor.click(ruler, QPointF(2, ruler->height() / 2));
  // The clip's first picture is its first flash: white.
  const auto white = [&] {
    const QImage frame = player->frame();
    return !frame.isNull() && qGray(frame.pixel(frame.width() / 2, frame.height() / 2)) > 200;
  };
  if (!e2e::wait_until(white)) {
    std::fprintf(stderr, "the player shows no picture\n");
    return 1;
  }
  editor.settle();

  // A patch in the middle of the player: the picture fills it (letterboxed).
  const double dpr = editor.window()->devicePixelRatio();
  const QPointF centre = player->mapToGlobal(QPointF(player->width() / 2, player->height() / 2));
  const int side = 24;
  std::printf("region %d %d %d %d\n", static_cast<int>(centre.x() * dpr) - side / 2,
              static_cast<int>(centre.y() * dpr) - side / 2, side, side);
  std::fflush(stdout);
  if (!e2e::wait_until([&] { return QFileInfo::exists(go_file); }, std::chrono::seconds(60))) {
    std::fprintf(stderr, "the recording did not start\n");
    return 1;
  }
  // A private null sink takes a newly connected stream only in long blocks
  // for its first seconds (bench/window_playback_job.cpp).
  const auto since = std::chrono::steady_clock::now() - started;
  if (since < std::chrono::seconds(3))
    run_for(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(3) - since));

  if (what == "play") {
    mark();
    if (!space_to(editor, true)) return 1;
    run_for(std::chrono::milliseconds(6500));
  } else if (what == "seek") {
    if (!space_to(editor, true)) return 1;
    run_for(std::chrono::milliseconds(2200));
    const double frame = 5.5 * fps;
    mark();
    editor.click(ruler, QPointF(frame * ruler->property("pixels_per_frame").toDouble() +
                                    ruler->property("scroll_x").toDouble() + 0.5,
                                ruler->height() / 2));
    run_for(std::chrono::milliseconds(4200));
  } else if (what == "pause") {
    if (!space_to(editor, true)) return 1;
    run_for(std::chrono::milliseconds(2300));
    if (!space_to(editor, false)) return 1;
    run_for(std::chrono::milliseconds(1000));
    mark();
    if (!space_to(editor, true)) return 1;
    run_for(std::chrono::milliseconds(4200));
  } else if (what == "speed") {
    if (!space_to(editor, true)) return 1;
    run_for(std::chrono::milliseconds(2200));
    if (!space_to(editor, false)) return 1;
    const int seen = editor.eval(QStringLiteral("EditorState.projection_revision")).toInt();
    (void)editor.eval(QStringLiteral("InspectorState.set_clip_speed('%1', 2, 1, false)")
                          .arg(QString::number(project.uhd_clip.value)));
    if (!editor.wait_for(QStringLiteral("EditorState.projection_revision > %1").arg(seen))) {
      std::fprintf(stderr, "the speed did not change\n");
      return 1;
    }
    editor.settle();
    mark();
    if (!space_to(editor, true)) return 1;
    run_for(std::chrono::milliseconds(3200));
  } else {
    std::fprintf(stderr, "no case %s (play, seek, pause, speed)\n", what.c_str());
    return 2;
  }
  if (!editor.g().timeline_state->playing()) {
    std::fprintf(stderr, "playback stopped early\n");
    return 1;
  }
  editor.key(Qt::Key_Space);
  std::printf("end %lld\n", wall_us());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: av_sync_job MEDIA FPS play|seek|pause|speed GO_FILE\n");
    return 2;
  }
  support::init_logging();
  QGuiApplication app(argc, argv);
  return run(std::filesystem::absolute(argv[1]), std::stoi(argv[2]), argv[3], QString::fromLocal8Bit(argv[4]));
}
