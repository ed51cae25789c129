#pragma once
// The editor's whole life on the main (UI) thread: logging, the main window
// with its globals, the handlers of every callback the shell answers, the
// timers, the event loop, and the close sequence.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QQuickWindow>

#include "globals/globals.hpp"
#include "shell/command_sender.hpp"

namespace tarvane::shell {

// What the window starts on, from the command line: a project to open, or
// media files a new project imports (neither: the start screen).
struct StartFiles {
  std::optional<std::filesystem::path> project;
  std::vector<std::filesystem::path> media;
};

// About what the window's first frame takes from the heap on the main
// thread, warmed ahead by run_app (support::warm_main_heap); below the trim
// threshold that support::keep_frame_memory sets.
inline constexpr std::size_t kFirstFrameHeapBytes = 3 * 1024 * 1024;

// Runs the editor; returns its exit status, or the start-up or event-loop
// error text. A start file that cannot be opened is said on standard error
// as well as in the window, and makes the status cli::kUsageStatus.
// With TARVANE_QUIT_AFTER_START=1 in the environment the event loop ends
// right after start-up (for start-up checks).
// A stop signal (stop_signals.hpp) closes the window without asking
// (close_without_asking); once it has shut down, the process ends by that
// signal and run_app does not return. The display going away
// (display_loss.hpp) closes it so too, and the toolkit then ends the process
// with status 1 once the autosave is written, or after kCloseWriteWait.
[[nodiscard]] std::expected<int, std::string> run_app(int& argc, char** argv, const StartFiles& start = {});

// Sends the preview worker what opens `start` in the window: the project, or
// a new project and an import of each media file. Returns the texts of the
// start files that cannot be opened, for standard error (the window says
// them too). A project another running editor has open is opened only once
// the user answers "Open Anyway". Reads the project file, so it runs once
// the window has drawn.
[[nodiscard]] std::vector<std::string> open_start_files(const StartFiles& start, const CommandSenderPtr& sender);

// The close routine of the window and of WindowChrome::close_window: while
// the start screen shows, it ends the event loop (asking first while an
// export runs); otherwise it leaves the project (asking about a running
// export and unsaved changes, leave_project) and returns to the start
// screen, with an autosave, or with the project dropped when the user chose
// not to save it.
void request_close(globals::AppState& app_state, globals::EditorState& editor,
                   globals::ExportState& export_state, CommandSenderPtr sender);

// Ends the editor's event loop, when it runs.
void end_event_loop();

// The close routine of a stop signal (stop_signals.hpp), for which nobody
// may be there to answer: it asks nothing. A running export stops and the
// unsaved work goes to its autosave slot, as the close does once the user
// has let the project go, marked as kept at a stop (the next start offers it
// as such, not as a crash's), and the event loop ends; AppSession::shut_down
// then waits for the autosave and lets go of the locks.
void close_without_asking(const globals::ExportState& export_state, CommandSender& sender);

// Installs the WindowChrome handlers on `window` (weakly held).
void install_window_chrome(globals::WindowChrome& chrome, QQuickWindow* window);

// Installs the shell's handlers of ExportState, the dialog-opening
// callbacks of EditorState, the editing, inspector and pure handlers.
// `clock_seek` moves the playback clock when the user seeks (none without
// audio playback).
void install_handlers(globals::Globals& globals, CommandSenderPtr sender,
                      std::function<void(std::int64_t frame)> clock_seek = {});

// Installs the handlers of every pure callback (snapping, selection,
// timecode, ruler, player geometry, keyframe sampling).
void install_pure_handlers(globals::Globals& globals);

// Fills the effect and transition catalogue models.
void fill_catalogues(globals::EffectsState& effects);

}  // namespace tarvane::shell
