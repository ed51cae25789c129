// run_app: logging, the application object, one AppSession and the event loop around it.

#include "shell/app.hpp"

#include <cstdlib>
#include <string_view>

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "shell/app_session.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::shell {
namespace {

bool quit_after_start() {
  const char* flag = std::getenv("TARVANE_QUIT_AFTER_START");
  return flag != nullptr && std::string_view(flag) == "1";
}

}  // namespace

std::expected<void, std::string> run_app(int& argc, char** argv) {
  tarvane::support::init_logging();
  auto log = tarvane::support::logger("tarvane_ui");
  log->info("starting Tarvane version=\"{}\"", TARVANE_VERSION);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarvane"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/tarvane/tarvane.png")));

  auto session = AppSession::start(app);
  if (!session) return std::unexpected(session.error());

  QTimer::singleShot(0, &app, [log] { log->info("event loop running"); });
  if (quit_after_start()) {
    QTimer::singleShot(600, &app, [] { QCoreApplication::quit(); });
  }
  (*session)->window()->show();
  const int status = QApplication::exec();
  log->info("event loop ended");
  (*session)->shut_down();
  if (status != 0) return std::unexpected("the event loop failed with status " + std::to_string(status));
  return {};
}

}  // namespace tarvane::shell
