#pragma once
// What the workers hand to the user interface, and the one small interface
// through which they hand it. The worker never touches the user interface:
// the shell implements UiPoster by posting a closure to its event loop; that
// closure checks it runs on the thread that owns the target global and that
// the global still exists before it writes anything.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tarvane/engine/preview_frame.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::workers {

// A generated clip's picture as the engine measured it: the picture's size,
// and the box of what it draws inside it (canvas pixels from the picture's
// top-left corner; a box without area when the engine gave none).
struct GeneratorExtent {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float box_x = 0.0f;
  float box_y = 0.0f;
  float box_width = 0.0f;
  float box_height = 0.0f;
};

// Everything the user interface's projection of the project is built from,
// taken on the worker thread: a copy of the project plus what only the engine
// or the file system knows. The copy is shared with the audio mixer, which
// plays from the same state of the project.
struct ProjectSnapshot {
  std::shared_ptr<const models::Project> project = std::make_shared<const models::Project>();
  std::map<models::ClipId, GeneratorExtent> generator_extents;
  std::set<models::MediaId> missing_media;
  std::string project_title;  // file name of the current path without its extension, empty without one
  std::string project_path;   // whole current path, empty without one
  bool can_undo = false;
  bool can_redo = false;
  // The engine's project state number (Engine::state): the same whenever
  // the project, and so its newest undo step, are as they were.
  std::uint64_t state = 0;
  bool dirty = false;
  bool has_path = false;
};

// Where an export stands, as the export dialog shows it.
enum class ExportPhase : std::uint8_t { Running, Done, Failed };

struct ExportStateUpdate {
  std::string status;  // empty while running
  std::uint64_t frames_done = 0;
  std::uint64_t total_frames = 0;
  ExportPhase phase = ExportPhase::Running;

  [[nodiscard]] static ExportStateUpdate running(std::uint64_t frames_done, std::uint64_t total_frames) {
    return {{}, frames_done, total_frames, ExportPhase::Running};
  }
  // A finished export: every one of its frames written.
  [[nodiscard]] static ExportStateUpdate done(std::string status, std::uint64_t frames) {
    return {std::move(status), frames, frames, ExportPhase::Done};
  }
  [[nodiscard]] static ExportStateUpdate failed(std::string status) {
    return {std::move(status), 0, 0, ExportPhase::Failed};
  }
  friend bool operator==(const ExportStateUpdate&, const ExportStateUpdate&) = default;
};

// The rows of a snapshot built off the user interface thread, with the
// cache they were built with (projection.hpp).
struct BuiltProjection;

namespace post {
// PreviewState.frame.
struct PreviewFrame { engine::PreviewFrame frame; };
// EditorState.project and the flags around it; `built`, when given, holds
// its rows built already, and the cache the user interface's next
// projection builds on.
struct Projection {
  ProjectSnapshot snapshot;
  std::shared_ptr<BuiltProjection> built;
};
// EditorState.recent_projects: paths, newest first.
struct RecentProjects { std::vector<std::filesystem::path> paths; };
// EditorState.save_finished(ok).
struct SaveFinished { bool ok = false; };
// EditorState.project_changed_on_disk(path): a Save refused because another
// editor (or program) wrote the file since this editor read or wrote it.
struct SaveChangedOnDisk {
  std::filesystem::path path;
};
// ExportState properties.
struct ExportState { ExportStateUpdate update; };
// EditorState.error_message.
struct SessionError { std::string message; };
// A notice that reports no failure (a relink that leaves clips longer than
// their file, files an opened project cannot read): the error dialog shows
// `message` under `title` (EditorState.notice_title) instead of its title
// for failures.
struct SessionNotice {
  std::string title;
  std::string message;
};
// An edit the user asked for that could not be made: the error dialog says
// why (EditorState.error_message) under "Edit not possible", and EditorState.refused_edits + 1 tells
// the controls to show the project's values again.
struct EditRefused { std::string message; };
// A file that could not be imported and why, for the error dialog; failures
// that arrive while it still shows them join the same dialog.
struct ImportFailed { std::string path; std::string reason; };
// EditorState.autosave_notice, autosave_failing and autosave_detail: the short
// line the title bar shows about autosaving (empty text removes it) and, while
// autosaving fails, the whole story with its reason for the error dialog.
struct AutosaveNotice {
  std::string text;
  bool failing = false;
  std::string detail;
};
// EditorState.keyframe_commit_epoch + 1.
struct KeyframeCommitEpoch {};
// TimelineState.magnet, after an undo or redo that took back or made again
// a switch of the magnet together with the packing it caused.
struct MainTrackMagnet { bool enabled = true; };
// EditorState.session_generation: the number of the project now shown
// (WorkerContext::session), one more than the project before.
struct SessionGeneration {
  std::uint64_t session = 0;
};
// Clips were copied: their document (clipboard_document) goes on the system
// clipboard, where another project or another editor pastes it from.
struct ClipsCopied {
  std::string document;
};
// TimelineState's selection: the pieces a cut left of the clips that were
// selected (Remove pauses, a cut of words), so that what was selected stays
// selected whole, the copies a duplicate or a paste placed, or the clip a
// drop from the library made; `clips` in timeline order, each on its track
// of `tracks`.
struct SelectPieces {
  std::vector<models::ClipId> clips;
  std::vector<models::TrackId> tracks;
};
// EditorState.restore_finished(slot, held): the restore of the autosave slot
// is over, its project shown or its failure said; or held, nothing done,
// because the project open has unsaved changes the user has not dropped.
struct RestoreFinished {
  std::filesystem::path slot;
  bool held = false;
};
}  // namespace post

using UiPost =
    std::variant<post::PreviewFrame, post::Projection, post::RecentProjects, post::SaveFinished,
                 post::SaveChangedOnDisk, post::ExportState, post::SessionError,
                 post::SessionNotice, post::EditRefused, post::ImportFailed, post::AutosaveNotice,
                 post::KeyframeCommitEpoch, post::MainTrackMagnet, post::SessionGeneration,
                 post::ClipsCopied, post::SelectPieces, post::RestoreFinished>;

// Hands posts to the user interface thread. Called from worker threads; an
// implementation must be safe to call from several of them. It never waits
// for the post to run; it fails (with the toolkit's text) when the event loop
// is gone, and the post is then dropped.
class UiPoster {
 public:
  virtual ~UiPoster() = default;
  [[nodiscard]] virtual std::expected<void, std::string> post(UiPost message) = 0;
  // Whether the window's event loop has ended: posts refused then are the
  // last of a shutdown, not failures.
  [[nodiscard]] virtual bool window_closed() const { return false; }
};

}  // namespace tarvane::workers
