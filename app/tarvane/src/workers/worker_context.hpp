#pragma once
// What every preview-worker handler receives besides the engine, and the
// worker's own state.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis_jobs/job_kind.hpp"
#include "tarvane/engine/engine.hpp"
#include "tarvane/models/project.hpp"
#include "workers/autosave.hpp"
#include "workers/clipboard.hpp"
#include "workers/preview_command.hpp"
#include "workers/project_file_lock.hpp"
#include "workers/project_file_stamp.hpp"
#include "workers/ui_post.hpp"

namespace tarvane::workers {

// A media item the thumbnail and strip workers should know about.
struct MediaAnnouncement {
  models::MediaId media;
  std::filesystem::path path;
  std::uint32_t width = 0;
  bool has_audio = false;
  bool is_image = false;
};

// One audible clip for the mixer: the mixer reads what it needs from the
// project copy that travels with the list.
struct AudibleClips {
  std::shared_ptr<const models::Project> project;
  std::vector<models::ClipId> clips;
  models::Rational rate;
};

// Where results leave the worker. Every member may be empty: an empty
// function is a worker that is not running (its messages are dropped
// silently, like a send to a gone worker).
struct UiSink {
  // The user interface's event loop (never null while the worker runs).
  std::shared_ptr<UiPoster> poster;
  // The audio mixer's channel; absent without an audio output.
  std::function<void(AudibleClips)> send_audible_clips;
  // Puts a path first in the recent-projects file and returns the list
  // (newest first, at most 10, whether or not the file could be written).
  std::function<std::vector<std::filesystem::path>(const std::filesystem::path&)> push_recent;
};

// Shared with the export thread: each flag in its own reference-counted cell.
struct ExportFlags {
  std::shared_ptr<std::atomic<bool>> running = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> cancel_requested = std::make_shared<std::atomic<bool>>(false);
};

struct WorkerContext;

// Hooks filled by the subsystems that own them.
struct WorkerHooks {
  // Thumbnail worker and strip worker registration of a media item.
  std::function<void(const MediaAnnouncement&)> request_thumbnail;
  std::function<void(const MediaAnnouncement&)> register_strip;
  // Drops the cached thumbnail of a removed media item's file.
  std::function<void(const std::filesystem::path&)> evict_thumbnail;
  // The export job: starts an export of the live project.
  std::function<void(engine::Engine&, const cmd::Export&, WorkerContext&)> start_export;
  // The assistant bridge: replays a plan on the live engine as one undo step.
  // With the magnet's state at the time.
  std::function<AgentPlanOutcome(engine::Engine&, const AgentPlan&, bool magnet, WorkerContext&)>
      apply_agent_plan;
  // The analysis thread: queues a job; false when one of that media item
  // and kind is queued or running already.
  std::function<bool(analysis_jobs::JobRequest)> queue_analysis;
};

// How the worker turns a tick into pixels and warms the caches for the ticks
// after it. Made with nothing, it is the engine's own rendering; tests that
// count which ticks the worker asks for give their own functions.
class FrameSource {
 public:
  using Render = std::function<engine::EngineResult<engine::PreviewFrame>(
      engine::Engine&, const models::RationalTime&)>;
  using Prefetch = std::function<void(engine::Engine&, const models::RationalTime&)>;

  FrameSource() = default;
  FrameSource(Render render, Prefetch prefetch)
      : render_(std::move(render)), prefetch_(std::move(prefetch)) {}

  [[nodiscard]] engine::EngineResult<engine::PreviewFrame> render(
      engine::Engine& engine, const models::RationalTime& tick) const {
    return render_ ? render_(engine, tick) : engine.render_preview_frame(tick);
  }
  void prefetch(engine::Engine& engine, const models::RationalTime& tick) const {
    if (prefetch_) {
      prefetch_(engine, tick);
    } else {
      // A prefetch that fails only means the frame is decoded again when it is shown.
      (void)engine.prefetch_frame(tick);
    }
  }

 private:
  Render render_;
  Prefetch prefetch_;
};

struct WorkerContext {
  UiSink sink;
  WorkerHooks hooks;
  FrameSource frames;
  models::Rational tl_rate{24, 1};
  ExportFlags export_flags;
  // The live project's number: it moves each time another project takes the
  // place of the one before (new, opened, restored or discarded), and the
  // user interface learns it with each project it is shown.
  std::uint64_t session = 0;
  // The project just opened, which goes first in the recent projects once
  // its first picture is out: writing the list may wait on the disk, which
  // the picture need not.
  std::optional<std::filesystem::path> recent_after_picture;
  // The open project's file as this editor last read or wrote it, and the
  // lock beside it that tells other editors it is open here.
  std::optional<ProjectFileStamp> project_file;
  std::shared_ptr<ProjectLock> project_lock;
};

// Whether autosaving works, as the user was last told: failing, working
// again (said once), or working (nothing to say).
enum class AutosaveHealth : std::uint8_t { kWorking, kFailing, kWorksAgain };

// The autosave slot last written or restored, and the revision it holds;
// `claim` is held whenever `slot` is present (and also after a write that
// failed, for the next try), for the copies of the project at `source`.
struct AutosaveState {
  std::optional<std::filesystem::path> slot;
  std::shared_ptr<autosave::SlotClaim> claim;
  std::optional<std::filesystem::path> source;
  // The file at `source` as it was when these copies began (written into
  // each sidecar): as the slot restored recorded it, else as at the first.
  std::optional<autosave::SourceFile> source_file;
  std::uint64_t revision = 0;
  AutosaveHealth health = AutosaveHealth::kWorking;
};

// Everything the run loop keeps between commands.
struct WorkerState {
  std::int64_t current_tick = 0;
  // The tick of the last picture rendered in playback; none after a seek.
  std::optional<std::int64_t> played_tick;
  // The last copy, as its document (clipboard_document): it outlives the
  // project it was made in.
  std::optional<std::string> clipboard;
  bool magnet = true;
  bool linkage = true;
  AutosaveState autosave;
};

}  // namespace tarvane::workers
