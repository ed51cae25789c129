#pragma once
// The export of the live project into an MP4 file, on a thread of its own
// ("tarvane-export") so the user can go on editing. The preview worker hands
// each Export command to the hook made here; the job works on a copy of the
// project taken when the command arrived, reports throttled progress and its
// result to the export dialog, and stops at the engine's next progress call
// once CancelExport sets the cancel flag. The hook owns the thread: when the
// worker lets go of it (at shutdown) a running job is cancelled and joined.

#include <expected>
#include <filesystem>
#include <string>
#include <functional>
#include <thread>

#include "tarvane/engine/engine.hpp"
#include "tarvane/models/project.hpp"
#include "workers/export_notes.hpp"
#include "workers/preview_command.hpp"
#include "workers/worker_context.hpp"

namespace tarvane::workers {

// Everything the export thread owns.
struct ExportJob {
  std::filesystem::path destination;
  models::Project project;
  engine::ExportSettings settings;
  UiSink sink;
  ExportFlags flags;
  bool legacy_cpu_path = false;
  bool captions = false;  // the caption clips beside the video, as .srt
};

// The engine settings of a command: its short side, its whole frame rate as
// (fps, 1), and always its quality.
[[nodiscard]] engine::ExportSettings export_settings_of(const cmd::Export& command);

// An export as every export runs, the dialog's and the command line's:
// removes the stale temporaries of ended writers in the destination's folder,
// notes where this one's temporary is while it is written (for a start after
// this process was killed), and runs the engine's export.
[[nodiscard]] engine::EngineResult<engine::ExportStats> run_export(const std::filesystem::path& destination,
                                                                   const models::Project& project,
                                                                   const engine::ExportSettings& settings,
                                                                   bool legacy_cpu_path,
                                                                   const engine::ExportProgress& progress);

// Writes the timeline's caption clips (models::timeline_captions) as
// SubRip text beside `video` (same name, .srt), whole or not at all; the
// file written, or why not in words (none is written for no captions).
[[nodiscard]] std::expected<std::filesystem::path, std::string> write_captions_beside(
    const std::filesystem::path& video, const models::Project& project);

// What the user reads of a failed export: "Export failed: " and the error,
// without the word "export" again before it.
[[nodiscard]] std::string export_failure_text(const engine::EngineError& error);

// The body of the export thread: removes the stale temporaries of ended
// writers in the destination's folder, runs the export, posts the finished,
// cancelled or failed state, then clears `running`.
void export_job(ExportJob job);


// Runs export jobs on the export thread, one at a time.
class ExportRunner {
 public:
  ExportRunner() = default;
  ExportRunner(const ExportRunner&) = delete;
  ExportRunner& operator=(const ExportRunner&) = delete;
  // Cancels a running job as CancelExport does and waits for it: the job
  // stops at its next frame, removes its partial file and posts "Export
  // cancelled".
  ~ExportRunner();

  // Accepts an export on the preview worker thread: refuses it (warning
  // only) while another one runs, else clears the cancel flag, copies the
  // project, posts the accepted state and starts the export thread.
  void start(engine::Engine& engine, const UiSink& sink, const ExportFlags& flags,
             const cmd::Export& command);

 private:
  ExportFlags flags_;  // of the last job started
  std::jthread thread_;
};

// The preview worker's `start_export` hook: an ExportRunner shared by the
// hook's copies.
[[nodiscard]] std::function<void(engine::Engine&, const cmd::Export&, WorkerContext&)>
make_start_export();

}  // namespace tarvane::workers
