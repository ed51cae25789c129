#pragma once
// The export of the live project into an MP4 file, on a thread of its own
// ("tarvane-export") so the user can go on editing. The preview worker hands
// each Export command to the hook made here; the job works on a copy of the
// project taken when the command arrived, reports throttled progress and its
// result to the export dialog, and stops at the engine's next progress call
// once CancelExport sets the cancel flag.

#include <filesystem>
#include <functional>

#include "tarvane/engine/engine.hpp"
#include "tarvane/models/project.hpp"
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
};

// The engine settings of a command: its height, its whole frame rate as
// (fps, 1), and always its quality.
[[nodiscard]] engine::ExportSettings export_settings_of(const cmd::Export& command);

// The body of the export thread: runs the export, posts the finished,
// cancelled or failed state, then clears `running`.
void export_job(ExportJob job);

// Accepts an export on the preview worker thread: refuses it (warning only)
// while another one runs, else clears the cancel flag, copies the project,
// posts the accepted state and starts the export thread, which is never
// joined.
void handle_export(engine::Engine& engine, const UiSink& sink, const ExportFlags& flags,
                   const cmd::Export& command);

// The preview worker's `start_export` hook, built on handle_export.
[[nodiscard]] std::function<void(engine::Engine&, const cmd::Export&, WorkerContext&)>
make_start_export();

}  // namespace tarvane::workers
