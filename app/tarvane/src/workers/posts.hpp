#pragma once
// Posts from the preview worker to the user interface. A post that the event
// loop refuses is logged at error level ("failed to ...: {}") and otherwise
// ignored: it never stops the worker.

#include <filesystem>
#include <set>
#include <string>

#include "tarvane/engine/engine.hpp"
#include "workers/worker_context.hpp"

namespace tarvane::workers {

// Copies the project and the facts derived from it on the worker thread;
// what `previous` (the last snapshot, when given) measured of tracks that
// did not change since is kept.
[[nodiscard]] ProjectSnapshot snapshot_project(engine::Engine& engine,
                                               const ProjectSnapshot* previous = nullptr);
// The snapshot to the user interface, then its audible clips to the mixer.
// With `build_rows`, the rows are built here, on the worker, rather than by
// the user interface when the post reaches it.
void publish_projection(engine::Engine& engine, const UiSink& sink, bool build_rows = false);
// The mixer's clips: those of the source the player shows, else those of
// `project` (the live project's copy when none is given).
void send_audible_clips(const engine::Engine& engine, const UiSink& sink,
                        std::shared_ptr<const models::Project> project = nullptr);
// The pool items that the last projection published on this thread showed
// as missing.
[[nodiscard]] const std::set<models::MediaId>& published_missing_media();
// The clips the mixer should play: volume keyframed or above 0, sound active
// on the timeline, media in the pool with audio, and not on a muted track.
[[nodiscard]] std::vector<models::ClipId> audible_clips(const models::Project& project);

void deliver_frame(const UiSink& sink, engine::PreviewFrame frame);
void publish_recents(const UiSink& sink, const std::filesystem::path& path);
void notify_saved(const UiSink& sink, bool ok);
// A Save held back because its file changed on disk (post::SaveChangedOnDisk).
void notify_save_held_for_changed_file(const UiSink& sink, const std::filesystem::path& path);
// The restore of `slot` is over, or `held` for the project's unsaved changes
// (post::RestoreFinished).
void notify_restore_finished(const UiSink& sink, const std::filesystem::path& slot, bool held);
void publish_export_state(const UiSink& sink, ExportStateUpdate update);
void publish_session_error(const UiSink& sink, std::string message);
void publish_session_notice(const UiSink& sink, std::string title, std::string message);
// An edit that could not be made, in words (see refusals.hpp).
void publish_refusal(const UiSink& sink, std::string message);
void publish_import_failure(const UiSink& sink, std::string path, std::string reason);
void publish_autosave_notice(const UiSink& sink, post::AutosaveNotice notice);
void bump_keyframe_epoch(const UiSink& sink);
// Another project is live: its number (ctx.session) goes up and the user
// interface is told, which shows it as a new session.
void bump_session_epoch(WorkerContext& ctx);
void publish_magnet(const UiSink& sink, bool enabled);
void publish_copied_clips(const UiSink& sink, std::string document);
void select_pieces(const UiSink& sink, post::SelectPieces pieces);

// The path's file name without its extension, as text (the name the title
// bar, the recent projects and the questions call the project by), or empty.
[[nodiscard]] std::string file_stem_text(const std::filesystem::path& path);

}  // namespace tarvane::workers
