// File commands and media-pool commands.

#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <system_error>

#include "tarvane/models/media_analysis.hpp"
#include "tarvane/models/project_file_kind.hpp"
#include "tarvane/models/source_rate.hpp"
#include "tarvane/probe/file_refusal.hpp"
#include "tarvane/probe/probe.hpp"
#include "tarvane/support/temporary_files.hpp"
#include "tarvane/support/utf8.hpp"
#include "workers/changed_files.hpp"
#include "workers/clip_projection.hpp"
#include "workers/export_notes.hpp"
#include "workers/failed_files.hpp"
#include "workers/folder_relink.hpp"
#include "workers/handlers.hpp"
#include "workers/import_failure.hpp"
#include "workers/media_file_notices.hpp"
#include "workers/missing_files.hpp"
#include "workers/opened_media_check.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

namespace {

engine::Action project_cmd(engine::ProjectCommand command) { return engine::act::Project{std::move(command)}; }

bool can_query(const std::filesystem::path& path) {
  std::error_code ec;
  (void)std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(path, ec);
}

// A file that a relink could not take, and why in the user's words.
FailedFile relink_failure(const std::filesystem::path& path, const engine::EngineError& error) {
  return {path.string(), import_failure_reason(path, probe::file_facts(path), error)};
}

// Why a file the user picks for an item is of another kind than its clips
// need: they would lose what they show or play, and a relink is no step Undo
// takes back. A file on disk that changed is followed whatever it now holds.
std::optional<std::string> other_kind(const models::MediaSource& media,
                                      const std::filesystem::path& file) {
  const auto info = probe::probe(file);
  if (!info) return std::nullopt;  // the relink says why it cannot be read
  if (media.width > 0 && info->width == 0)
    return "it has sound only, and the clips that use it show pictures";
  if (media.width == 0 && media.has_audio && !info->has_audio)
    return "it has no sound, and the clips that use it play sound";
  return std::nullopt;
}

// The longest timeline length, at most the clip's own, whose pictures all lie
// in the first `holds` source ticks of its file; 0 when none do.
std::int64_t length_within(const models::Clip& clip, const models::ClipSource::Media& used, std::int64_t holds,
                           models::Rational rate) {
  const std::int64_t keep = holds - used.source.start.value;
  if (keep < 1) return 0;
  const models::Rational speed = clip.effective_speed();
  std::int64_t lo = 0;
  std::int64_t hi = clip.timeline.duration.value;
  while (lo < hi) {
    const std::int64_t mid = hi - (hi - lo) / 2;
    if (models::source_ticks(mid, rate, speed, used.source.start.rate) <= keep) lo = mid; else hi = mid - 1;
  }
  return lo;
}

// Cuts the clips of `media` that reach past its file's end (a reversed clip
// at its start) to end there, as one undo step. Returns how many were cut and
// how many lie wholly past the end, which are left as they are.
std::pair<std::size_t, std::size_t> fit_clips_to_file(engine::Engine& engine, models::MediaId media) {
  const models::Project& project = engine.project();
  const models::MediaSource* source = project.media(media);
  if (source == nullptr || source->is_image) return {0, 0};
  const models::Rational rate = project.timeline.frame_rate;
  std::vector<engine::Action> trims;
  std::size_t past = 0;
  for (const auto& [track_id, track] : project.timeline.tracks) {
    for (const auto& [clip_id, clip] : track.clips) {
      const auto* used = clip.content.media();
      if (used == nullptr || used->media != media) continue;
      const std::optional<std::int64_t> holds = file_end_within(*source, used->source);
      if (!holds) continue;
      const std::int64_t length = length_within(clip, *used, *holds, rate);
      if (length < 1) {
        ++past;
        continue;
      }
      const std::int64_t start = clip.reversed ? clip.timeline.end_value() - length : clip.timeline.start.value;
      trims.push_back(engine::act::TrimClip{clip_id, {{start, rate}, {length, rate}}});
    }
  }
  if (trims.empty()) return {0, past};
  engine.begin_history_group();
  std::size_t cut = 0;
  for (engine::Action& trim : trims) {
    if (auto r = apply_action(engine, std::move(trim)); !r) {
      wlog()->error("fitting a clip to its changed file failed: {} media={}", r.error(), media.value);
      ++past;
      continue;
    }
    ++cut;
  }
  engine.end_history_group();
  return {cut, past};
}

// Follows item `id`, whose file was replaced or rewritten since the item was
// read, as `info` found it: read again (a relink to the file, unless it is
// alike), what was learnt from the old file dropped, its clips that reach
// past the new end cut there as one undo step, its tile and strips made
// again; what the user is told goes into `notices`.
void follow_changed_item(engine::Engine& engine, const WorkerContext& ctx, models::MediaId id,
                         const std::expected<probe::MediaInfo, probe::ProbeError>& info,
                         std::vector<std::string>& notices) {
  const models::MediaSource before = *engine.project().media(id);
  const std::filesystem::path& path = before.path;
  if (!info) {
    wlog()->warn("media changed on disk and cannot be read: {} media={} path={}",
                 info.error().message(), id.value, path.string());
    notices.push_back(changed_media_notice(before, media_name(before), false, 0, 0) + ": " +
                      probe::read_failure_reason(path, info.error().message()));
    return;
  }
  if (!same_media(before, *info)) {
    auto out = engine.apply(project_cmd(engine::act::Relink{id, path}));
    if (!out || out->get_if<engine::Outcome::Relinked>() == nullptr) {
      wlog()->warn("media changed on disk and cannot be taken: {} media={} path={}",
                   out ? engine::debug_text(*out) : out.error().message(), id.value, path.string());
      notices.push_back(changed_media_notice(before, media_name(before), false, 0, 0));
      return;
    }
  }
  // What was learnt from the old file (words, shots) is not the new one's.
  (void)engine.set_media_analysis(id, {});
  const auto [cut, past] = fit_clips_to_file(engine, id);
  const models::MediaSource& now = *engine.project().media(id);
  wlog()->info("media changed on disk media={} path={} clips_cut={} clips_past_end={}", id.value,
               path.string(), cut, past);
  announce_read_media(ctx, now);
  notices.push_back(changed_media_notice(now, media_name(before), true, cut, past));
}

// Follows the files of the project opened that its check found other than
// the project recorded them (holds_what_was_recorded), as files replaced while it is
// open are; a file that cannot be read was told of at the open when it is
// refused as a file (unreadable_media_notice). A file changed since it was
// read, or missing now, is the other checks'. True when any item changed.
bool follow_files_changed_while_closed(engine::Engine& engine, WorkerContext& ctx,
                                       std::vector<std::string>& notices) {
  auto found = opened_media_check().take(ctx.session);
  if (!found) return false;
  bool followed = false;
  for (const OpenedMediaCheck::Read& read : *found) {
    const std::filesystem::path& path = read.version.path;
    if (!can_query(path) || missing_files().missing(path) || media_file_key(path) != read.version)
      continue;
    if (!read.info && probe::file_refusal(probe::file_facts(path))) continue;
    std::vector<models::MediaId> items;
    for (const auto& [id, media] : engine.project().media_pool)
      if (media.path == path && (!read.info || !holds_what_was_recorded(media, *read.info)))
        items.push_back(id);
    if (items.empty()) continue;
    wlog()->info("media changed on disk while the project was closed path={} items={}",
                 path.string(), items.size());
    if (ctx.hooks.evict_thumbnail) ctx.hooks.evict_thumbnail(path);
    for (models::MediaId id : items) follow_changed_item(engine, ctx, id, read.info, notices);
    followed = true;
  }
  return followed;
}

}  // namespace

std::string open_failure_reason(const engine::EngineError& error) {
  const models::ModelError* model = error.model_error();
  return model != nullptr ? model->open_failure_text() : error.message();
}

void announce_media(const WorkerContext& ctx, const models::MediaSource& media) {
  changed_files().read(media.path);
  const MediaAnnouncement a{media.id, media.path, media.width, media.has_audio, media.is_image};
  if (ctx.hooks.request_thumbnail) ctx.hooks.request_thumbnail(a);
  if (ctx.hooks.register_strip) ctx.hooks.register_strip(a);
}

void announce_read_media(const WorkerContext& ctx, const models::MediaSource& media) {
  missing_files().take_back(media.path);
  announce_media(ctx, media);
  queue_shot_scan(ctx, media);
}

void announce_project_media(const WorkerContext& ctx, const models::Project& project) {
  for (const auto& [id, media] : project.media_pool) {
    if (can_query(media.path)) {
      announce_media(ctx, media);
    } else if (ctx.hooks.register_strip) {
      ctx.hooks.register_strip(
          MediaAnnouncement{media.id, media.path, media.width, media.has_audio, media.is_image});
    }
  }
}

bool handle_check_missing_media(engine::Engine& engine, WorkerContext& ctx) {
  MissingFiles& files = missing_files();
  // Each file once, however many items of the pool name it.
  std::set<std::filesystem::path> whole;
  for (const auto& [id, media] : engine.project().media_pool) whole.insert(media.path);
  std::erase_if(whole, [&](const std::filesystem::path& path) { return !files.settled(path); });
  std::vector<models::MediaId> candidates;
  for (const auto& [id, media] : engine.project().media_pool)
    if (whole.contains(media.path)) candidates.push_back(id);
  bool relinked = false;
  std::vector<std::string> notices;
  for (models::MediaId id : candidates) {
    const models::MediaSource media = *engine.project().media(id);
    auto info = probe::probe(media.path);
    if (!info) {
      wlog()->info("missing media is there but cannot be read: {} media={} path={}", info.error().message(), id.value,
                   media.path.string());
      continue;
    }
    if (same_media(media, *info)) {
      wlog()->info("missing media is back media={} path={}", id.value, media.path.string());
      // Kept while the file was away; a copy written anew is checked as a changed file is.
      if (models::has_analysis_of_another_file(media)) (void)engine.set_media_analysis(id, {});
      announce_read_media(ctx, media);
      continue;
    }
    // Another file under its name: it is taken as a relink to it would be.
    auto out = engine.apply(project_cmd(engine::act::Relink{id, media.path}));
    if (!out || out->get_if<engine::Outcome::Relinked>() == nullptr) {
      wlog()->info("missing media is there but cannot be taken: {} media={} path={}",
                   out ? engine::debug_text(*out) : out.error().message(), id.value, media.path.string());
      continue;
    }
    wlog()->info("missing media is back as another file media={} path={}", id.value, media.path.string());
    relinked = true;
    if (const models::MediaSource* taken = engine.project().media(id)) announce_read_media(ctx, *taken);
    if (auto notice = short_media_notice(engine.project(), id, media_name(media))) notices.push_back(std::move(*notice));
  }
  std::set<models::MediaId> now;
  for (const auto& [id, media] : engine.project().media_pool)
    if (files.missing(media.path)) now.insert(id);
  if (now == published_missing_media() && !relinked) return false;
  publish_projection(engine, ctx.sink);
  if (!notices.empty()) publish_session_notice(ctx.sink, kRelinkedTitle, fmt::format("{}", fmt::join(notices, "\n")));
  return true;
}

bool handle_check_changed_media(engine::Engine& engine, WorkerContext& ctx) {
  ChangedFiles& files = changed_files();
  MissingFiles& missing = missing_files();
  std::vector<std::string> notices;
  const bool opened = follow_files_changed_while_closed(engine, ctx, notices);
  // Each file once, however many items of the pool name it; a missing file
  // is the relink dialog's and the missing check's.
  std::set<std::filesystem::path> changed;
  for (const auto& [id, media] : engine.project().media_pool) {
    if (changed.contains(media.path) || !can_query(media.path) || missing.missing(media.path)) continue;
    if (files.settled_change(media.path)) changed.insert(media.path);
  }
  if (changed.empty() && !opened) return false;
  for (const std::filesystem::path& path : changed) {
    std::vector<models::MediaId> items;
    for (const auto& [id, media] : engine.project().media_pool)
      if (media.path == path) items.push_back(id);
    const auto info = probe::probe(path);
    if (ctx.hooks.evict_thumbnail) ctx.hooks.evict_thumbnail(path);
    for (models::MediaId id : items) follow_changed_item(engine, ctx, id, info, notices);
  }
  publish_projection(engine, ctx.sink);
  publish_session_notice(ctx.sink, kChangedTitle, fmt::format("{}", fmt::join(notices, "\n")));
  return true;
}

void check_opened_media(const WorkerContext& ctx, const models::Project& project) {
  std::set<std::filesystem::path> paths;
  for (const auto& [id, media] : project.media_pool)
    if (can_query(media.path)) paths.insert(media.path);
  opened_media_check().start(ctx.session, {paths.begin(), paths.end()});
}

void say_unreadable_media(const UiSink& sink, const models::Project& project, const char* title) {
  if (auto notice = unreadable_media_notice(project)) {
    wlog()->warn("project media cannot be read: {}", *notice);
    publish_session_notice(sink, title, std::move(*notice));
  }
}

void hold_project_file(WorkerContext& ctx, const std::optional<std::filesystem::path>& path,
                       std::optional<ProjectFileStamp> read) {
  ctx.project_file = read ? std::move(read) : path ? stamp_project_file(*path) : std::nullopt;
  if (!path) {
    ctx.project_lock.reset();
    return;
  }
  if (ctx.project_lock && ctx.project_lock->project() == *path) return;
  // The lock of the file left goes first: a Save As back onto it takes it again.
  ctx.project_lock.reset();
  if (auto lock = ProjectLock::take(*path)) {
    ctx.project_lock = std::make_shared<ProjectLock>(std::move(*lock));
  } else {
    wlog()->info("project file is not locked for this editor path={}", path->string());
  }
}

void handle_save(engine::Engine& engine, const cmd::Save& c, AutosaveState& autosave, WorkerContext& ctx) {
  std::optional<std::filesystem::path> path = c.path ? c.path : engine.current_path();
  if (!path) {
    wlog()->error("save requested with no target path and no current project path");
    notify_saved(ctx.sink, false);
    return;
  }
  // Another editor's save is never written over unasked.
  if (!c.over_changed_file && ctx.project_file && ctx.project_file->path == *path &&
      changed_on_disk(*ctx.project_file)) {
    wlog()->warn("save held: the project file changed on disk since it was read or written path={}",
                 path->string());
    notify_save_held_for_changed_file(ctx.sink, *path);
    notify_saved(ctx.sink, false);
    return;
  }
  // The whole project is written to a temporary beside the file first; a
  // Save killed meanwhile leaves it, and the next start takes it away.
  std::optional<support::TemporaryFolderNote> note;
  std::error_code absolute_error;
  if (const auto absolute = std::filesystem::absolute(*path, absolute_error);
      !absolute_error && absolute.has_parent_path()) {
    note.emplace(export_notes_dir(), absolute.parent_path());
  }
  auto out = engine.apply(project_cmd(engine::act::Save{*path}));
  note.reset();
  if (!out) {
    wlog()->error("save failed: {} path={}", out.error().message(), path->string());
    publish_session_error(ctx.sink,
                          fmt::format("Couldn't save the project to {}: {}", path->string(), out.error().message()));
    notify_saved(ctx.sink, false);
    return;
  }
  if (out->get_if<engine::Outcome::Saved>() == nullptr) {
    wlog()->error("unexpected save outcome: {} path={}", engine::debug_text(*out), path->string());
    notify_saved(ctx.sink, false);
    return;
  }
  wlog()->info("project saved path={}", path->string());
  hold_project_file(ctx, *path);
  autosave_and_report(engine, autosave, ctx.sink);
  publish_recents(ctx.sink, *path);
  publish_projection(engine, ctx.sink);
  notify_saved(ctx.sink, true);
}

bool handle_open(engine::Engine& engine, const cmd::Open& c, WorkerContext& ctx) {
  // The window, the recent projects and the next Save carry the project's
  // path as text: one that is not UTF-8 would come back another path, and
  // the project could not be saved where it was opened.
  if (!support::is_valid_utf8(c.path.native())) {
    wlog()->error("open refused: path is not valid UTF-8 path={}", support::path_text(c.path));
    publish_session_error(ctx.sink, fmt::format("Couldn't open {}: path is not valid UTF-8",
                                                support::path_text(c.path)));
    return false;
  }
  // Taken before the read, so that a change during it is another time.
  std::error_code changed_error;
  const auto changed = std::filesystem::last_write_time(c.path, changed_error);
  // Load keeps media whose files are missing: the projection shows them and
  // the user can relink them.
  auto out = engine.apply(project_cmd(engine::act::Load{c.path}));
  if (!out) {
    wlog()->error("open failed: {} path={}", out.error().message(), c.path.string());
    publish_session_error(ctx.sink, fmt::format("Couldn't open {}: {}", c.path.string(),
                                                open_failure_reason(out.error())));
    return false;
  }
  const auto* loaded = out->get_if<engine::Outcome::Loaded>();
  if (loaded == nullptr) {
    wlog()->error("unexpected open outcome: {} path={}", engine::debug_text(*out), c.path.string());
    return false;
  }
  ctx.tl_rate = engine.project().timeline.frame_rate;
  wlog()->info("opened project path={} pool={}", c.path.string(), engine.project().media_pool.size());
  announce_project_media(ctx, engine.project());
  // Built here while the window makes its editor, rather than by the window
  // once the post reaches it.
  publish_projection(engine, ctx.sink, true);
  // The stamp is of the bytes the project came from, hashed while the window
  // takes the projection: a long project's file is megabytes. Nothing on
  // this thread looks at the stamp before it is held.
  hold_project_file(ctx, c.path,
                    loaded->file_text && !changed_error ? std::optional(stamp_read_project_file(
                                                              c.path, changed, *loaded->file_text))
                                                        : std::nullopt);
  ctx.recent_after_picture = c.path;
  bump_session_epoch(ctx);
  // In the new session, whose jobs the change of project leaves running.
  queue_shot_scans(ctx, engine.project());
  check_opened_media(ctx, engine.project());
  // After the new session: the window closes the dialogs of the project left.
  say_unreadable_media(ctx.sink, engine.project(), kOpenedTitle);
  return true;
}

void handle_new_session(engine::Engine& engine, WorkerContext& ctx) {
  engine.new_project();
  hold_project_file(ctx, std::nullopt);
  ctx.tl_rate = engine.project().timeline.frame_rate;
  wlog()->info("new session");
  publish_projection(engine, ctx.sink);
  bump_session_epoch(ctx);
}

void handle_close_session(engine::Engine& engine, WorkerContext& ctx) {
  engine.new_project();
  // The project closed is free for other editors again.
  hold_project_file(ctx, std::nullopt);
  // An empty project takes the place of the one left; the start screen stays,
  // so the user interface hears of it with the next project it shows.
  ++ctx.session;
  ctx.tl_rate = engine.project().timeline.frame_rate;
  wlog()->info("session closed");
  publish_projection(engine, ctx.sink);
}

void handle_import_media(engine::Engine& engine, const cmd::ImportMedia& c, WorkerContext& ctx) {
  // A caption file becomes caption clips, not a media item.
  std::string extension = std::filesystem::path(c.path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (extension == ".srt") {
    handle_import_captions(engine, c.path, ctx);
    return;
  }
  // A project among media dropped together (one dropped alone is opened)
  // is named as such, never handed to FFmpeg, which reads some JSON as
  // captions of its own kinds.
  if (models::persist::names_project(c.path)) {
    wlog()->info("import refused: the file is a project path={}", c.path);
    publish_import_failure(ctx.sink, c.path,
                           "it is a Tarvane project; open it with Open\u2026 instead");
    return;
  }
  auto out = engine.apply(project_cmd(engine::act::Import{c.path}));
  if (!out) {
    wlog()->error("import failed: {} path={}", out.error().message(), c.path);
    publish_import_failure(ctx.sink, c.path,
                           import_failure_reason(c.path, probe::file_facts(c.path), out.error()));
    return;
  }
  const auto* imported = out->get_if<engine::Outcome::Imported>();
  if (imported == nullptr) {
    wlog()->error("unexpected import outcome: {} path={}", engine::debug_text(*out), c.path);
    return;
  }
  wlog()->info("imported media into pool media={} path={} pool={}", imported->media.value, c.path,
               engine.project().media_pool.size());
  if (const models::MediaSource* media = engine.project().media(imported->media)) announce_read_media(ctx, *media);
  publish_projection(engine, ctx.sink);
}

void handle_relink_media(engine::Engine& engine, const cmd::RelinkMedia& c, WorkerContext& ctx) {
  const auto id = parse_id(c.media);
  if (!id) {
    wlog()->error("relink ignored: unparsable media id media={}", c.media);
    return;
  }
  const models::MediaSource* before = engine.project().media(models::MediaId{*id});
  const std::string name = before != nullptr ? media_name(*before) : std::string();
  if (const auto why = before != nullptr ? other_kind(*before, c.path) : std::nullopt) {
    wlog()->info("relink refused: {} path={}", *why, c.path.string());
    publish_session_error(ctx.sink,
                          failed_files_message("relink to", {FailedFile{c.path.string(), *why}}));
    return;
  }
  auto out = engine.apply(project_cmd(engine::act::Relink{models::MediaId{*id}, c.path}));
  if (!out) {
    wlog()->error("relink failed: {} path={}", out.error().message(), c.path.string());
    publish_session_error(ctx.sink, failed_files_message("relink to", {relink_failure(c.path, out.error())}));
    return;
  }
  if (out->get_if<engine::Outcome::Relinked>() == nullptr) {
    wlog()->error("unexpected relink outcome: {} path={}", engine::debug_text(*out), c.path.string());
    return;
  }
  wlog()->info("relinked media media={} path={}", *id, c.path.string());
  if (const models::MediaSource* media = engine.project().media(models::MediaId{*id})) announce_read_media(ctx, *media);
  publish_projection(engine, ctx.sink);
  // The relink stays; the user learns that some clips now reach past the file.
  if (auto notice = short_media_notice(engine.project(), models::MediaId{*id}, name)) {
    publish_session_notice(ctx.sink, kRelinkedTitle, std::move(*notice));
  }
}

void handle_relink_from_folder(engine::Engine& engine, const cmd::RelinkFromFolder& c, WorkerContext& ctx) {
  const FolderRelink found =
      folder_relinks(engine.project(), c.folder,
                     [](const std::filesystem::path& path) { return !can_query(path); });
  if (found.relinks.empty() && found.undecided.empty()) {
    publish_session_error(ctx.sink, fmt::format("No missing media files were found in {}. Pick individual files or "
                                                "choose a folder that contains them.",
                                                c.folder.string()));
    return;
  }
  std::size_t count = 0;
  std::vector<std::string> notices;
  std::vector<FailedFile> failed;
  for (const auto& [id, path] : found.relinks) {
    const std::string name = media_name(*engine.project().media(id));
    auto out = engine.apply(project_cmd(engine::act::Relink{id, path}));
    if (!out) {
      wlog()->error("folder relink failed: {} path={}", out.error().message(), path.string());
      failed.push_back(relink_failure(path, out.error()));
    } else if (out->get_if<engine::Outcome::Relinked>() == nullptr) {
      wlog()->error("unexpected relink outcome: {} path={}", engine::debug_text(*out), path.string());
    } else {
      ++count;
      if (const models::MediaSource* media = engine.project().media(id)) announce_read_media(ctx, *media);
      if (auto notice = short_media_notice(engine.project(), id, name)) notices.push_back(std::move(*notice));
    }
  }
  if (count > 0) {
    wlog()->info("relinked media from folder count={} folder={}", count, c.folder.string());
    publish_projection(engine, ctx.sink);
  }
  // The files that could not be relinked are said as a relink of one file
  // says it, then those that could be more than one; the notes on the files
  // relinked follow them.
  std::vector<std::string> undecided;
  for (const FolderRelink::Undecided& file : found.undecided) {
    std::vector<std::string> could_be;
    for (const std::filesystem::path& path : file.could_be) could_be.push_back(path.string());
    undecided.push_back(
        fmt::format("{} could be any of the missing files of its name ({}), so it was taken for "
                    "none: locate each with its Locate\u2026 button.",
                    file.found.string(), fmt::join(could_be, ", ")));
  }
  notices.insert(notices.begin(), undecided.begin(), undecided.end());
  if (!failed.empty() || !undecided.empty()) {
    if (!failed.empty()) notices.insert(notices.begin(), failed_files_message("relink to", failed));
    publish_session_error(ctx.sink, fmt::format("{}", fmt::join(notices, "\n")));
  } else if (!notices.empty()) {
    publish_session_notice(ctx.sink, kRelinkedTitle, fmt::format("{}", fmt::join(notices, "\n")));
  }
}

void handle_delete_media(engine::Engine& engine, const cmd::DeleteMedia& c, WorkerContext& ctx) {
  const auto parsed = parse_id(c.media);
  if (!parsed) {
    wlog()->error("delete-media ignored: unparsable media id media={}", c.media);
    return;
  }
  const models::MediaId media{*parsed};
  if (engine.project().media(media) == nullptr) {
    wlog()->error("delete-media ignored: not in the pool media_id={}", media.value);
    return;
  }
  const std::filesystem::path file = engine.project().media(media)->path;
  if (c.clips == cmd::MediaClips::Remove) {
    std::vector<std::pair<models::ClipId, models::TrackId>> clips;
    const auto& tl = engine.project().timeline;
    for (models::TrackId tid : tl.order) {
      const models::Track* t = tl.track(tid);
      if (t == nullptr) continue;
      for (const auto& [cid, clip] : t->clips) {
        const auto* m = clip.content.media();
        if (m != nullptr && m->media == media) clips.emplace_back(cid, tid);
      }
    }
    engine.begin_history_group();
    for (const auto& [cid, tid] : clips) {
      if (auto r = apply_action(engine, engine::act::RemoveClip{cid}); !r) {
        wlog()->error("remove referencing clip failed: {} clip_id={}", r.error(), cid.value);
        engine.rollback_history_group();
        refuse_edit(engine, ctx.sink, "remove the media", r.error());
        return;
      }
    }
    if (auto r = apply_action(engine, project_cmd(engine::act::RemoveMedia{media})); !r) {
      wlog()->error("remove media failed after clearing clips: {} media_id={}", r.error(), media.value);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "remove the media", r.error());
      return;
    }
    std::set<models::TrackId> tracks;
    for (const auto& [cid, tid] : clips) tracks.insert(tid);
    for (models::TrackId t : tracks) remove_track_if_empty(engine, t);
    engine.end_history_group();
    wlog()->info("removed media and its referencing clips media_id={} clips={}", media.value, clips.size());
    if (ctx.hooks.evict_thumbnail) ctx.hooks.evict_thumbnail(file);
    publish_projection(engine, ctx.sink);
    return;
  }
  auto out = engine.apply(project_cmd(engine::act::RemoveMedia{media}));
  if (!out) {
    wlog()->error("remove media failed: {} media_id={}", out.error().message(), media.value);
    publish_session_error(ctx.sink, fmt::format("Couldn't remove the media: {}", out.error().message()));
    return;
  }
  if (out->get_if<engine::Outcome::RemovedMedia>() == nullptr) {
    wlog()->error("unexpected remove-media outcome: {} media_id={}", engine::debug_text(*out), media.value);
    return;
  }
  wlog()->info("removed media from pool media={}", media.value);
  if (ctx.hooks.evict_thumbnail) ctx.hooks.evict_thumbnail(file);
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
