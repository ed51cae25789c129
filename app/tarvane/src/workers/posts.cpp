// Posts from the preview worker to the user interface.

#include "workers/posts.hpp"

#include <unordered_set>
#include <utility>

#include "tarvane/engine/canvas.hpp"
#include "tarvane/engine/source_project.hpp"
#include "tarvane/support/utf8.hpp"
#include "workers/clip_projection.hpp"
#include "workers/missing_files.hpp"
#include "workers/projection.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

namespace {

// Hands one post to the poster; a refusal is logged with `failure`, whose
// placeholder takes the toolkit's reason.
void send(const UiSink& sink, UiPost message, fmt::format_string<std::string_view> failure) {
  if (!sink.poster) {
    wlog()->error(failure, std::string_view("no user interface event loop"));
    return;
  }
  if (auto r = sink.poster->post(std::move(message)); !r) {
    // A shutdown's last posts (the project closed, its autosave) come after
    // the window has gone: nothing is lost, nobody is there to see them.
    if (sink.poster->window_closed()) {
      wlog()->debug(failure, std::string_view(r.error()));
    } else {
      wlog()->error(failure, std::string_view(r.error()));
    }
  }
}

}  // namespace

std::string file_stem_text(const std::filesystem::path& path) {
  if (!path.has_filename()) return {};
  return support::path_text(path.stem());
}

std::vector<models::ClipId> audible_clips(const models::Project& project) {
  std::vector<models::ClipId> out;
  const auto& tl = project.timeline;
  // A linked clip of a video track is heard through its partner when the
  // group has a clip on an audio track (Timeline::clip_audio_active); the
  // groups are gathered once, not looked for per clip.
  std::unordered_set<std::uint64_t> heard_elsewhere;
  for (models::TrackId id : tl.order) {
    const models::Track* track = tl.track(id);
    if (track == nullptr || track->kind != models::TrackKind::Audio) continue;
    for (const auto& [clip_id, clip] : track->clips)
      if (clip.link) heard_elsewhere.insert(*clip.link);
  }
  for (models::TrackId id : tl.order) {
    const models::Track* track = tl.track(id);
    // A muted track is never heard, whatever its clips say.
    if (track == nullptr || track->muted) continue;
    if (track->kind != models::TrackKind::Audio && track->kind != models::TrackKind::Video)
      continue;
    for (const models::Clip* clip : track->clips_sorted()) {
      const bool keyed = clip->volume.keyframes() != nullptr;
      const float* constant = std::get_if<0>(&clip->volume.data);
      if (!keyed && (constant == nullptr || !(*constant > 0.0f))) continue;
      if (track->kind == models::TrackKind::Video && clip->link &&
          heard_elsewhere.contains(*clip->link))
        continue;
      const auto* media = clip->content.media();
      if (media == nullptr) continue;
      const models::MediaSource* source = project.media(media->media);
      if (source == nullptr || !source->has_audio) continue;
      out.push_back(clip->id);
    }
  }
  return out;
}

ProjectSnapshot snapshot_project(engine::Engine& engine, const ProjectSnapshot* previous) {
  ProjectSnapshot s;
  const models::Project& p = engine.project();
  // On a canvas of the same size, a track with the very clips of the last
  // snapshot has the same generated pictures: their measures are kept, not
  // looked for among all of its clips again.
  const models::Project* before =
      previous != nullptr && previous->project != nullptr &&
              previous->project->timeline.canvas == p.timeline.canvas &&
              engine::canvas_size(*previous->project) == engine::canvas_size(p)
          ? previous->project.get()
          : nullptr;
  for (models::TrackId id : p.timeline.order) {
    const models::Track* track = p.timeline.track(id);
    if (track == nullptr) continue;
    if (const models::Track* was = before != nullptr ? before->timeline.track(id) : nullptr;
        was != nullptr && same_clip_store(*was, *track)) {
      for (const auto& [clip_id, extent] : previous->generator_extents)
        if (track->clips.contains(clip_id)) s.generator_extents.emplace(clip_id, extent);
      continue;
    }
    for (const auto& [clip_id, clip] : track->clips) {
      if (const models::Generator* g = clip.content.generated()) {
        const auto extent = engine.generator_extent(*g);
        if (!extent) continue;
        GeneratorExtent& out = s.generator_extents[clip_id];
        out.width = extent->first;
        out.height = extent->second;
        if (const auto box = engine.generator_box(*g)) {
          out.box_x = box->x;
          out.box_y = box->y;
          out.box_width = box->width;
          out.box_height = box->height;
        }
      }
    }
  }
  MissingFiles& files = missing_files();
  std::set<std::filesystem::path> pool_files;
  for (const auto& [media_id, media] : p.media_pool) {
    pool_files.insert(media.path);
    if (files.missing(media.path)) s.missing_media.insert(media_id);
  }
  files.keep_only(pool_files);
  s.project = std::make_shared<const models::Project>(p);
  if (const auto& path = engine.current_path()) {
    s.project_title = file_stem_text(*path);
    s.project_path = path->string();
    s.has_path = true;
  }
  s.can_undo = engine.history().undo_size() > 0;
  s.can_redo = engine.history().redo_size() > 0;
  s.state = engine.state();
  s.dirty = engine.has_unsaved_changes();
  return s;
}

namespace {
thread_local std::set<models::MediaId> g_published_missing;
}  // namespace

const std::set<models::MediaId>& published_missing_media() { return g_published_missing; }

void publish_projection(engine::Engine& engine, const UiSink& sink, bool build_rows) {
  // What the last snapshot measured, for the next to keep what is unchanged.
  thread_local ProjectSnapshot last;
  ProjectSnapshot snapshot = snapshot_project(engine, &last);
  last.project = snapshot.project;
  last.generator_extents = snapshot.generator_extents;
  g_published_missing = snapshot.missing_media;
  // The copy posted stays referenced here until the one after the next is
  // posted, so that the last reference (and the freeing of a long timeline)
  // is dropped on this thread, not by the user interface, which keeps the
  // copy it last showed until it shows the next.
  thread_local std::shared_ptr<const models::Project> posted;
  thread_local std::shared_ptr<const models::Project> posted_before;
  std::shared_ptr<const models::Project> previous =
      std::exchange(posted_before, std::exchange(posted, snapshot.project));
  std::shared_ptr<BuiltProjection> built;
  if (build_rows) {
    built = std::make_shared<BuiltProjection>();
    built->state = build_projection(snapshot, built->cache);
  }
  send(sink, post::Projection{std::move(snapshot), std::move(built)},
       "failed to publish project projection to UI: {}");
  // The mixer's list after the post: it reads every clip, and the user
  // interface need not wait for it to show the edit.
  send_audible_clips(engine, sink, posted);
  previous.reset();
}

void send_audible_clips(const engine::Engine& engine, const UiSink& sink,
                        std::shared_ptr<const models::Project> project) {
  if (!sink.send_audible_clips) return;
  // A source shown in the player is what plays, whatever the timeline holds.
  if (engine.source_view) {
    if (auto source = engine::source_project(engine.project(), *engine.source_view)) {
      project = std::make_shared<const models::Project>(std::move(*source));
    }
  }
  if (!project) project = std::make_shared<const models::Project>(engine.project());
  AudibleClips list;
  list.project = project;
  list.clips = audible_clips(*project);
  list.rate = project->timeline.frame_rate;
  sink.send_audible_clips(std::move(list));
}

void deliver_frame(const UiSink& sink, engine::PreviewFrame frame) {
  send(sink, post::PreviewFrame{std::move(frame)}, "failed to deliver preview frame to UI: {}");
}

void publish_recents(const UiSink& sink, const std::filesystem::path& path) {
  std::vector<std::filesystem::path> list = sink.push_recent ? sink.push_recent(path) : std::vector{path};
  send(sink, post::RecentProjects{std::move(list)}, "failed to publish recent projects: {}");
}

void notify_saved(const UiSink& sink, bool ok) {
  send(sink, post::SaveFinished{ok}, "failed to notify save completion: {}");
}

void notify_save_held_for_changed_file(const UiSink& sink, const std::filesystem::path& path) {
  send(sink, post::SaveChangedOnDisk{path}, "failed to publish a changed project file: {}");
}

void notify_restore_finished(const UiSink& sink, const std::filesystem::path& slot, bool held) {
  send(sink, post::RestoreFinished{slot, held}, "failed to notify restore completion: {}");
}

void publish_export_state(const UiSink& sink, ExportStateUpdate update) {
  send(sink, post::ExportState{std::move(update)}, "failed to publish export state to UI: {}");
}

void publish_session_error(const UiSink& sink, std::string message) {
  send(sink, post::SessionError{std::move(message)}, "failed to publish session error: {}");
}

void publish_session_notice(const UiSink& sink, std::string title, std::string message) {
  send(sink, post::SessionNotice{std::move(title), std::move(message)}, "failed to publish session notice: {}");
}

void publish_refusal(const UiSink& sink, std::string message) {
  send(sink, post::EditRefused{std::move(message)}, "failed to publish a refused edit: {}");
}

void publish_import_failure(const UiSink& sink, std::string path, std::string reason) {
  send(sink, post::ImportFailed{std::move(path), std::move(reason)}, "failed to publish import failure: {}");
}

void publish_autosave_notice(const UiSink& sink, post::AutosaveNotice notice) {
  send(sink, std::move(notice), "failed to publish autosave notice: {}");
}

void bump_keyframe_epoch(const UiSink& sink) {
  send(sink, post::KeyframeCommitEpoch{}, "failed to bump keyframe commit epoch: {}");
}

void bump_session_epoch(WorkerContext& ctx) {
  ++ctx.session;
  send(ctx.sink, post::SessionGeneration{ctx.session}, "failed to bump session epoch: {}");
}

void publish_magnet(const UiSink& sink, bool enabled) {
  send(sink, post::MainTrackMagnet{enabled}, "failed to publish the magnet's state: {}");
}

void publish_copied_clips(const UiSink& sink, std::string document) {
  send(sink, post::ClipsCopied{std::move(document)}, "failed to publish copied clips: {}");
}

void select_pieces(const UiSink& sink, post::SelectPieces pieces) {
  if (pieces.clips.empty()) return;
  wlog()->info("selecting the clips an edit made of the selection count={}", pieces.clips.size());
  send(sink, std::move(pieces), "failed to select the clips an edit made: {}");
}

}  // namespace tarvane::workers
