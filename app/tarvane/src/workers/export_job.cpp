// The export thread: the live project's copy written to an MP4 file.

#include "workers/export_job.hpp"

#include <fmt/format.h>

#include <fstream>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "tarvane/models/caption_placement.hpp"
#include "tarvane/models/srt_text.hpp"
#include "tarvane/support/named_thread.hpp"
#include "tarvane/support/temporary_files.hpp"
#include "tarvane/support/utf8.hpp"
#include "workers/export_progress.hpp"
#include "workers/media_file_notices.hpp"
#include "workers/posts.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {
// Carries an Export command from the preview worker to a finished file. The hook's runner claims
// the shared `running` flag, packs a copy of the project with the settings, sink and flags into a
// job, and starts a thread that owns that job. There the engine calls back with its progress, and
// a false answer is how a cancel request reaches it. The engine's result then decides which final
// state is posted. `running` is set by the runner and cleared by the job, or by the runner itself
// when no thread could be started.
engine::ExportSettings export_settings_of(const cmd::Export& command) {
  engine::ExportSettings settings;
  settings.short_side = command.short_side;
  if (command.fps) settings.fps = models::Rational{static_cast<std::int32_t>(*command.fps), 1};
  settings.crf = command.crf;
  return settings;
}

engine::EngineResult<engine::ExportStats> run_export(const std::filesystem::path& destination,
                                                     const models::Project& project,
                                                     const engine::ExportSettings& settings, bool legacy_cpu_path,
                                                     const engine::ExportProgress& progress) {
  // Asked before the folder is touched: a refusal here removes no temporaries, makes no note and
  // never reaches the engine.
  if (auto cut = media_cut_short_under_clips(project)) {
    return std::unexpected(
        engine::EngineError::unreadable_media(cut->path, cut->refusal.message()));
  }
  // An export killed before it finished left its hidden temporary beside its
  // destination; those of writers that have ended go now.
  std::error_code error;
  // A bare name such as "out.mp4" has no parent path; made absolute, it gives the working
  // directory. If that fails, the cleaning and the note are skipped and the export still runs.
  const std::filesystem::path absolute = std::filesystem::absolute(destination, error);
  // While it is written, a note says where this export's temporary is, for
  // a start after this process was killed.
  std::optional<support::TemporaryFolderNote> note;
  if (!error && absolute.has_parent_path()) {
    (void)support::remove_stale_temporaries(absolute.parent_path());
    // Held outside this block so that it lives through the engine call below and ends on return,
    // whatever the result.
    note.emplace(export_notes_dir(), absolute.parent_path());
  }
  return engine::Engine::export_(project, destination, legacy_cpu_path, settings, progress);
}

std::expected<std::filesystem::path, std::string> write_captions_beside(const std::filesystem::path& video,
                                                                         const models::Project& project) {
  std::filesystem::path path = video;
  path.replace_extension(".srt");
  const std::vector<models::Caption> captions = models::timeline_captions(project.timeline);
  if (captions.empty())
    return std::unexpected(std::string("there are no captions on the timeline"));
  const std::string text = models::write_srt(captions);
  std::filesystem::path temporary = path;
  // Appended, not replaced: "trip.mp4" gives "trip.srt" and then "trip.srt.part", in the same
  // folder, so the rename below stays on one file system.
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes what is still buffered, so a full disk shows in the test below; a failed
    // open is caught there too, as the stream stays failed.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return std::unexpected(std::string("the file could not be written"));
    }
  }
  std::error_code error;
  // An .srt already there is replaced only now, once the new text is completely written.
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return std::unexpected(error.message());
  }
  return path;
}

std::string export_failure_text(const engine::EngineError& error) {
  // The export's own refusals carry their text alone: their kind's name would say "export" twice.
  const bool the_exports = error.kind() == engine::EngineErrorKind::Export;
  return fmt::format("Export failed: {}", the_exports ? error.text() : error.message());
}

void export_job(ExportJob job) {
  const std::string path = job.destination.string();
  wlog()->info("export job started path={}", path);
  ExportProgressReporter reporter(job.sink, job.flags);
  // Captured by reference, so the time of the last post is kept in the one reporter, which
  // outlives the export call below.
  const engine::ExportProgress progress = [&reporter](std::uint64_t done, std::uint64_t total) {
    return reporter(done, total);
  };
  const auto result = run_export(job.destination, job.project, job.settings, job.legacy_cpu_path, progress);
  if (result) {
    wlog()->info("export job finished frames={} width={} height={} path={}", result->frames,
                 result->width, result->height, path);
    std::string said = fmt::format("Saved {}×{}, {} frames to {}", result->width, result->height, result->frames, path);
    if (job.captions) {
      // The video stands whatever becomes of its captions.
      const auto captions = write_captions_beside(job.destination, job.project);
      if (captions) {
        said += fmt::format(", and the captions to {}", support::path_text(captions->filename()));
      } else {
        wlog()->error("export captions not written: {} path={}", captions.error(), path);
        said += fmt::format("; the captions were not saved: {}", captions.error());
      }
    }
    // Posted after the captions are settled, so that one message tells of both files; a caption
    // failure still ends in the done state.
    publish_export_state(job.sink, ExportStateUpdate::done(std::move(said), result->frames));
  } else if (result.error().kind() == engine::EngineErrorKind::ExportCancelled) {
    // The engine removed only its temporary file: whatever was at the
    // destination before stays.
    wlog()->info("export job cancelled path={}", path);
    publish_export_state(job.sink, ExportStateUpdate::failed("Export cancelled"));
  } else {
    wlog()->error("export job failed: {} path={}", result.error().message(), path);
    publish_export_state(job.sink, ExportStateUpdate::failed(export_failure_text(result.error())));
  }
  // Cleared only after the final post, so a new export cannot overtake it.
  job.flags.running->store(false);
}

ExportRunner::~ExportRunner() {
  if (!thread_.joinable()) return;
  // The job polls this flag and no stop token, so the jthread's own stop request would not end it;
  // without the flag the join would last the whole export.
  flags_.cancel_requested->store(true);
  thread_.join();
}

void ExportRunner::start(engine::Engine& engine, const UiSink& sink, const ExportFlags& flags,
                         const cmd::Export& command) {
  // One swap, so two commands can never both start a job.
  if (flags.running->exchange(true)) {
    wlog()->warn("export refused: a job is already running");
    return;
  }
  // The last job has posted its result and is leaving its thread.
  if (thread_.joinable()) thread_.join();
  // Cleared only after the claim and the join above, so a cancel meant for the last job cannot
  // stop this one.
  flags.cancel_requested->store(false);
  // The destructor reaches the cancel flag of the running job through this copy.
  flags_ = flags;
  ExportJob job{command.path,
                engine.project(),
                export_settings_of(command),
                sink,
                flags,
                engine.config().legacy_cpu_path,
                command.captions};
  // Posted before the thread exists, so it cannot arrive after the job's own progress or result.
  publish_export_state(sink, ExportStateUpdate::running(0, 0));
  auto thread = support::start_named_thread(
      "tarvane-export", [job = std::move(job)]() mutable { export_job(std::move(job)); });
  if (!thread) {
    wlog()->error("failed to spawn export thread: {}", thread.error());
    // No job will run to clear the flag; left set, it would have every later export refused.
    flags.running->store(false);
    publish_export_state(sink, ExportStateUpdate::failed(fmt::format("Export failed to start: {}", thread.error())));
    return;
  }
  thread_ = std::move(*thread);
}

std::function<void(engine::Engine&, const cmd::Export&, WorkerContext&)> make_start_export() {
  // A std::function needs a copyable callable and the runner cannot be copied, so the copies share
  // it; the last one to go runs its destructor.
  return [runner = std::make_shared<ExportRunner>()](engine::Engine& engine, const cmd::Export& command,
                                                     WorkerContext& ctx) {
    runner->start(engine, ctx.sink, ctx.export_flags, command);
  };
}

}  // namespace tarvane::workers
