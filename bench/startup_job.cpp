// One start of the editor for the start-up benchmark script (bench/startup.sh):
// the times from the launch the script noted to the first frame the editor's
// window has drawn (its first frameSwapped) and to the editor being ready for
// edits, printed in milliseconds on one line; then the process ends at once,
// without shutting down. bare_window_job is the anchor.
//
//   startup_job LAUNCH_NS   (the realtime clock in nanoseconds just before the launch)

#include <QGuiApplication>
#include <QQuickWindow>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <memory>
#include <string>
#include <thread>

#include "first_frame.hpp"
#include "shell/app.hpp"
#include "shell/app_session.hpp"
#include "shell/font_configuration.hpp"
#include "shell/qml_types_ahead.hpp"
#include "tarvane/support/frame_memory.hpp"
#include "tarvane/support/heap_warmup.hpp"
#include "tarvane/support/log.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_job LAUNCH_NS\n");
    return 2;
  }
  const long long launch_ns = std::stoll(argv[1]);
  // As the editor's run_app starts it.
  tarvane::support::keep_frame_memory();
  const std::jthread heap_warmup = tarvane::support::warm_main_heap(tarvane::shell::kFirstFrameHeapBytes);
  tarvane::support::init_logging();
  std::jthread font_configuration = tarvane::shell::start_reading_font_configuration();
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Tarvane"));
  auto session = tarvane::shell::AppSession::start(app, std::move(font_configuration),
                                                   tarvane::shell::start_registering_qml_types());
  if (!session) {
    std::fprintf(stderr, "%s\n", session.error().c_str());
    return 1;
  }
  // The first frame's time; the job goes on until the editor is ready for
  // edits (the runtime loaded, the preview engine built) and prints both.
  auto first_frame_ms = std::make_shared<std::atomic<double>>(-1.0);
  QObject::connect(
      (*session)->window(), &QQuickWindow::frameSwapped, (*session)->window(),
      [first_frame_ms, launch_ns] {
        if (first_frame_ms->load() < 0) first_frame_ms->store(tarvane::bench::milliseconds_since(launch_ns));
      },
      Qt::DirectConnection);
  (*session)->show([first_frame_ms, launch_ns](const std::expected<void, std::string>& ready) {
    if (!ready) {
      std::fprintf(stderr, "%s\n", ready.error().c_str());
      std::_Exit(1);
    }
    std::printf("%.1f %.1f\n", first_frame_ms->load(), tarvane::bench::milliseconds_since(launch_ns));
    std::fflush(stdout);
    std::_Exit(0);
  });
  return QGuiApplication::exec();
}
