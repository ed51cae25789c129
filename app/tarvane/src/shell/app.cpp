// run_app: logging, the application object, one AppSession and the event
// loop around it, which a stop signal ends as well as the window's close; the
// display going away ends the process with the stop's autosave.

#include "shell/app.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "cli/command_line.hpp"
#include "shell/app_session.hpp"
#include "shell/dialogs.hpp"
#include "shell/display_loss.hpp"
#include "shell/font_configuration.hpp"
#include "shell/qml_types_ahead.hpp"
#include "shell/stop_signals.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project_check.hpp"
#include "tarvane/support/frame_memory.hpp"
#include "tarvane/support/heap_warmup.hpp"
#include "tarvane/support/log.hpp"
#include "workers/project_file_lock.hpp"

namespace tarvane::shell {
namespace {

bool quit_after_start() {
  const char* flag = std::getenv("TARVANE_QUIT_AFTER_START");
  return flag != nullptr && std::string_view(flag) == "1";
}

std::filesystem::path absolute_form(const std::filesystem::path& path) {
  std::error_code error;
  auto out = std::filesystem::absolute(path, error);
  return error ? path : out.lexically_normal();
}

}  // namespace

std::vector<std::string> open_start_files(const StartFiles& start, const CommandSenderPtr& sender) {
  std::vector<std::string> refused;
  if (start.project) {
    const std::filesystem::path file = absolute_form(*start.project);
    auto project = models::persist::read_project(file);
    if (!project) {
      refused.push_back(
          fmt::format("cannot open {}: {}", file.string(), project.error().open_failure_text()));
    } else if (auto checked = models::check_project_values(*project); !checked) {
      refused.push_back(fmt::format("cannot open {}: {}", file.string(), checked.error().message()));
    }
    // Sent whatever the file holds: the window says why it cannot open it.
    // A project another running editor has open (one opened from the file
    // manager, say) is asked about first, as one opened from the window is;
    // the start screen stays unless the user still wants it.
    if (const auto holder = workers::project_held_elsewhere(file); refused.empty() && holder) {
      support::logger("tarvane_ui")
          ->info("asking before opening a project another editor holds path={} holder_pid={}",
                 file.string(), holder->pid);
      dialogs::ask_to_open_held_project(QString::fromStdString(file.stem().string()),
                                        [sender, file](bool anyway) {
                                          if (anyway) sender->send(workers::cmd::Open{file});
                                        });
      return refused;
    }
    sender->send(workers::cmd::Open{file});
    return refused;
  }
  if (start.media.empty()) return refused;
  sender->send(workers::cmd::NewSession{});
  for (const auto& media : start.media) {
    const std::filesystem::path file = absolute_form(media);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || ::access(file.c_str(), R_OK) != 0)
      refused.push_back(fmt::format("cannot open {}: no such readable file", file.string()));
    sender->send(workers::cmd::ImportMedia{file.string()});
  }
  return refused;
}

namespace {

// How the window's event loop ended: its status or error, and the stop
// signal that ended it (0 for none).
struct WindowEnd {
  std::expected<int, std::string> status;
  int stopped_by = 0;
};

WindowEnd run_window(int& argc, char** argv, const StartFiles& start) {
  // Before any thread: the allocator's arenas are settled as threads first allocate.
  tarvane::support::keep_frame_memory();
  const std::jthread heap_warmup = tarvane::support::warm_main_heap(kFirstFrameHeapBytes);
  tarvane::support::init_logging();
  std::jthread font_configuration = start_reading_font_configuration();
  auto log = tarvane::support::logger("tarvane_ui");
  log->info("starting Tarvane version=\"{}\"", TARVANE_VERSION);

  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Tarvane"));
  // The desktop entry the window belongs to, for its icon in docks and task bars.
  QGuiApplication::setDesktopFileName(QStringLiteral("tarvane"));

  auto session = AppSession::start(app, std::move(font_configuration), start_registering_qml_types());
  if (!session) return {std::unexpected(session.error())};

  // A logout, a shutdown or the terminal closing: the unsaved work is kept
  // for the next start to offer back, and the window ends as closing does.
  int stopped_by = 0;
  auto stop_signals = StopSignals::catch_signals(
      [&stopped_by, export_state = (*session)->globals().export_state.get(),
       sender = (*session)->sender(), log](int signal) {
        if (stopped_by != 0) return;
        stopped_by = signal;
        log->info("stopping on {}: unsaved work goes to its autosave", stop_signal_name(signal));
        close_without_asking(*export_state, *sender);
      });
  if (!stop_signals)
    log->warn("{}; a stop signal ends the editor without an autosave", stop_signals.error());
  // The display going away: the toolkit ends the process itself, with no
  // return to the loop, so the stop's close runs in its place and its
  // autosave (the project's lock let go after it) is waited for, a while at
  // most, before the toolkit ends the process; the slot's claim goes with it.
  const DisplayLoss display_loss([export_state = (*session)->globals().export_state.get(),
                                  sender = (*session)->sender(), log] {
    log->info("the display went away: unsaved work goes to its autosave");
    close_without_asking(*export_state, *sender);
    if (!wait_until_handled(*sender, kCloseWriteWait))
      log->warn("preview worker still writing after {} s; exiting anyway", kCloseWriteWait.count());
  });

  // The window is drawn before the preview engine is waited for; the loop
  // counts as running once the engine is ready, and an engine that cannot be
  // made ends it with status 1.
  std::string engine_error;
  int start_status = 0;
  const CommandSenderPtr sender = (*session)->sender();
  (*session)->show([&engine_error, &start_status, &start, sender, log](const std::expected<void, std::string>& ready) {
    if (!ready) {
      engine_error = ready.error();
      QCoreApplication::exit(1);
      return;
    }
    for (const std::string& refused : open_start_files(start, sender)) {
      std::fprintf(stderr, "tarvane: %s\n", refused.c_str());
      start_status = cli::kUsageStatus;
    }
    log->info("event loop running");
    if (quit_after_start()) {
      QTimer::singleShot(600, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    }
  });
  const int status = QGuiApplication::exec();
  log->info("event loop ended");
  (*session)->shut_down();
  // The dialog program ends with the window, while the event loop's objects are there.
  dialogs::use_dialog_host(nullptr);
  if (!engine_error.empty()) return {std::unexpected(engine_error)};
  if (status != 0)
    return {std::unexpected("the event loop failed with status " + std::to_string(status))};
  return {start_status, stopped_by};
}

}  // namespace

std::expected<int, std::string> run_app(int& argc, char** argv, const StartFiles& start) {
  WindowEnd end = run_window(argc, argv, start);
  if (end.stopped_by != 0) end_by_signal(end.stopped_by);
  return std::move(end.status);
}

}  // namespace tarvane::shell
