// The editor's entry point: reads the command line before anything else
// starts, then prints the help or the version, runs an export or a join
// without a window, or runs the editor's window (when there is a display for
// it) and prints the error that stopped it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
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
  // The toolkit reads no options: what the command line says was read above.
  int toolkit_argc = std::min(argc, 1);
  const auto status = tarvane::shell::run_app(toolkit_argc, argv, {line->project, line->media});
  if (!status) {
    std::fprintf(stderr, "Error: %s\n", status.error().c_str());
    return 1;
  }
  return *status;
}
