// One start of the editor for the start-up benchmark script (bench/startup.sh):
// the time from the launch the script noted to the first frame the editor's
// window has drawn (its first frameSwapped), printed in milliseconds; then the
// process ends at once, without shutting down. bare_window_job is the anchor.
//
//   startup_job LAUNCH_NS   (the realtime clock in nanoseconds just before the launch)

#include <cstdio>
#include <cstdlib>
#include <expected>
#include <string>

#include <QApplication>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include "first_frame.hpp"
#include "shell/app_session.hpp"
#include "tarvane/support/log.hpp"

Q_IMPORT_QML_PLUGIN(TarvanePlugin)
Q_IMPORT_QML_PLUGIN(Tarvane_GlobalsPlugin)

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_job LAUNCH_NS\n");
    return 2;
  }
  const long long launch_ns = std::stoll(argv[1]);
  // As the editor's run_app starts it.
  tarvane::support::init_logging();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarvane"));
  auto session = tarvane::shell::AppSession::start(app);
  if (!session) {
    std::fprintf(stderr, "%s\n", session.error().c_str());
    return 1;
  }
  tarvane::bench::exit_on_first_frame((*session)->window(), launch_ns);
  (*session)->show([](const std::expected<void, std::string>& ready) {
    if (!ready) {
      std::fprintf(stderr, "%s\n", ready.error().c_str());
      std::_Exit(1);
    }
  });
  return QApplication::exec();
}
