// run_app: logging, the application object, one AppSession and the event loop around it.

#include "shell/app.hpp"

#include <cstdlib>
#include <string_view>

#include <QApplication>
#include <QTimer>

#include "shell/app_session.hpp"
#include "tarvane/support/frame_memory.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::shell {
namespace {

bool quit_after_start() {
  const char* flag = std::getenv("TARVANE_QUIT_AFTER_START");
  return flag != nullptr && std::string_view(flag) == "1";
}

}  // namespace

std::expected<void, std::string> run_app(int& argc, char** argv) {
  // Before any thread: the allocator's arenas are settled as threads first allocate.
  tarvane::support::keep_frame_memory();
  tarvane::support::init_logging();
  auto log = tarvane::support::logger("tarvane_ui");
  log->info("starting Tarvane version=\"{}\"", TARVANE_VERSION);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarvane"));

  auto session = AppSession::start(app);
  if (!session) return std::unexpected(session.error());

  // The window is drawn before the preview engine is waited for; the loop
  // counts as running once the engine is ready, and an engine that cannot be
  // made ends it with status 1.
  std::string engine_error;
  (*session)->show([&engine_error, log](const std::expected<void, std::string>& ready) {
    if (!ready) {
      engine_error = ready.error();
      QCoreApplication::exit(1);
      return;
    }
    log->info("event loop running");
    if (quit_after_start()) {
      QTimer::singleShot(600, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
    }
  });
  const int status = QApplication::exec();
  log->info("event loop ended");
  (*session)->shut_down();
  if (!engine_error.empty()) return std::unexpected(engine_error);
  if (status != 0) return std::unexpected("the event loop failed with status " + std::to_string(status));
  return {};
}

}  // namespace tarvane::shell
