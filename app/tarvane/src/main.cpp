// The editor's entry point: reads the command line before anything else
// starts, then prints the help or the version, runs an export or a join
// without a window, or runs the editor's window (when there is a display for
// it) and prints the error that stopped it.

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/display.hpp"
#include "runtime/runtime.hpp"
#include "shell/app.hpp"
#include "tarvane/support/log.hpp"

namespace {

// An export or a join: the runtime module does the work, without Qt.
int run_without_window(const tarvane::cli::CommandLine& line) {
  // The log stays quiet beside the progress unless asked for.
  ::setenv("SPDLOG_LEVEL", "warn", 0);
  tarvane::support::init_logging();
  tarvane::runtime::release();
  const auto runtime = tarvane::runtime::get();
  if (!runtime) {
    std::fprintf(stderr, "tarvane: %s\n", runtime.error().c_str());
    return 1;
  }
  return (*runtime)->command_line_job(line);
}

// The toolkit's messages until its application stands. A display named
// whose server does not answer (one that has gone, as after a remote session
// ends) is found out only as the toolkit starts, which then ends the program
// with advice to reinstall it: the user hears that there is no display
// instead. Its other messages are said as the toolkit would say them.
struct ToolkitStart {
  std::vector<std::string> said;
  bool x_failed = false;
  bool wayland_failed = false;
  bool platform_failed = false;  // a platform plugin that is not there
};
ToolkitStart toolkit_start;

void say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void while_the_toolkit_starts(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
  const std::string_view category = context.category != nullptr ? context.category : "";
  toolkit_start.x_failed = toolkit_start.x_failed || category == "qt.qpa.xcb";
  toolkit_start.wayland_failed =
      toolkit_start.wayland_failed || category.starts_with("qt.qpa.wayland");
  // A platform asked for by name that this toolkit does not have (one that
  // is there but does not load is a broken install: the toolkit's words hold).
  const char* asked = std::getenv("QT_QPA_PLATFORM");
  toolkit_start.platform_failed =
      toolkit_start.platform_failed ||
      (category == "qt.qpa.plugin" && asked != nullptr && *asked != '\0' &&
       message.contains(QStringLiteral("Could not find the Qt platform plugin")));
  const std::string line = qFormatLogMessage(type, context, message).toStdString();
  if (type != QtFatalMsg) {
    toolkit_start.said.push_back(line);
    return;
  }
  using tarvane::cli::UnstartedDisplay;
  if (toolkit_start.x_failed || toolkit_start.wayland_failed || toolkit_start.platform_failed) {
    const UnstartedDisplay why = toolkit_start.x_failed         ? UnstartedDisplay::kXServer
                                 : toolkit_start.wayland_failed ? UnstartedDisplay::kWayland
                                                                : UnstartedDisplay::kPlatform;
    std::fputs(tarvane::cli::unstarted_display_text(why).c_str(), stderr);
    std::_Exit(1);
  }
  // Another reason: the toolkit's own words, and its end.
  for (const std::string& said : toolkit_start.said) say(said);
  say(line);
}

// Once the application stands the toolkit speaks for itself again.
void toolkit_started() {
  qInstallMessageHandler(nullptr);
  for (const std::string& said : std::exchange(toolkit_start.said, {})) say(said);
}
Q_COREAPP_STARTUP_FUNCTION(toolkit_started)

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  const auto line = tarvane::cli::parse_command_line(arguments);
  if (!line) {
    std::fprintf(stderr, "tarvane: %s\nTry 'tarvane --help'.\n", line.error().c_str());
    return tarvane::cli::kUsageStatus;
  }
  switch (line->action) {
    case tarvane::cli::Action::Help:
      std::fputs(tarvane::cli::help_text().c_str(), stdout);
      return 0;
    case tarvane::cli::Action::Version:
      std::fputs(tarvane::cli::version_text().c_str(), stdout);
      return 0;
    case tarvane::cli::Action::Export:
    case tarvane::cli::Action::Join:
      return run_without_window(*line);
    case tarvane::cli::Action::Window:
      break;
  }
  if (const auto missing = tarvane::cli::missing_display_text()) {
    std::fputs(missing->c_str(), stderr);
    return 1;
  }
  qInstallMessageHandler(while_the_toolkit_starts);
  // The toolkit reads no options: what the command line says was read above.
  int toolkit_argc = std::min(argc, 1);
  const auto status = tarvane::shell::run_app(toolkit_argc, argv, {line->project, line->media});
  if (!status) {
    std::fprintf(stderr, "Error: %s\n", status.error().c_str());
    return 1;
  }
  return *status;
}
