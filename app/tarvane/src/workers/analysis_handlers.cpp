// Analysis jobs on the live project: a job asked for is read from the media
// item as it is now and queued on the analysis thread; a job's result is
// stored in the item it was made for, while it still names the same file,
// unchanged since.

#include "tarvane/support/utf8.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

namespace {

// The job of `kind` for `media` as the live project has it now, for a file
// with fingerprint `fingerprint`.
analysis_jobs::JobRequest job_of(const models::MediaSource& media, std::string kind,
                                 models::FileFingerprint fingerprint, const WorkerContext& ctx) {
  analysis_jobs::JobRequest request;
  request.kind = std::move(kind);
  analysis_jobs::JobInput& in = request.input;
  in.media_id = media.id.value;
  in.path = media.path;
  // Read from disk by the caller just before queueing, so it describes the file the job is about
  // to open.
  in.fingerprint = fingerprint;
  in.frame_rate = media.frame_rate;
  in.duration = media.duration;
  in.width = media.width;
  in.height = media.height;
  in.has_audio = media.has_audio;
  in.is_image = media.is_image;
  in.analysis = media.analysis;
  in.session = ctx.session;
  return request;
}

}  // namespace

void handle_start_analysis(engine::Engine& engine, const cmd::StartAnalysis& c, WorkerContext& ctx) {
  // Text that is not an id ends up as a null item, the same as an id the project does not hold.
  const auto id = parse_id(c.media);
  const models::MediaSource* media = id ? engine.project().media(models::MediaId{*id}) : nullptr;
  if (media == nullptr) {
    wlog()->error("analysis {} ignored: no media item {}", c.kind, c.media);
    return;
  }
  if (!ctx.hooks.queue_analysis) {
    wlog()->error("analysis {} ignored: no analysis thread", c.kind);
    return;
  }
  const std::optional<models::FileFingerprint> fingerprint = models::read_fingerprint(media->path);
  // The one stop here that goes through refuse_edit; the others are only logged.
  if (!fingerprint) {
    refuse_edit(engine, ctx.sink, "analyse " + media->path.filename().string(),
                support::path_text(media->path) + " cannot be read");
    return;
  }
  // False means the same job is already waiting or running, whose result will serve this request
  // too, so it is merely logged.
  if (!ctx.hooks.queue_analysis(job_of(*media, c.kind, *fingerprint, ctx))) {
    wlog()->info("analysis {} of media {} already queued or running", c.kind, media->id.value);
    return;
  }
  wlog()->info("analysis {} of media {} queued", c.kind, media->id.value);
}

// Expects at least one clip and a set queue hook. The job is filed under the media item of the
// first clip, and the other clips travel in the request by id.
void queue_sync_by_sound(engine::Engine& engine, const std::vector<models::ClipId>& clips,
                         std::vector<analysis_jobs::SoundStretch> sounds, WorkerContext& ctx) {
  const std::string asked = "synchronise the clips by their sound";
  const models::Clip* first = engine.project().clip(clips.front());
  // A clip whose content is not media has no file to file the job under, so nothing is queued.
  const auto* source = first != nullptr ? first->content.media() : nullptr;
  const models::MediaSource* media = source != nullptr ? engine.project().media(source->media) : nullptr;
  if (media == nullptr) return;
  const std::optional<models::FileFingerprint> fingerprint = models::read_fingerprint(media->path);
  if (!fingerprint) {
    refuse_edit(engine, ctx.sink, asked, support::path_text(media->path) + " cannot be read");
    return;
  }
  analysis_jobs::JobRequest request = job_of(*media, "sync_by_sound", *fingerprint, ctx);
  // Ids go as decimal text: clips 4 and 9 become "4" and "9".
  for (models::ClipId id : clips) request.input.clips.push_back(std::to_string(id.value));
  request.input.sounds = std::move(sounds);
  // Unlike a repeated handle_start_analysis, this is reported as a refusal: the job under way was
  // asked for with its own clips and sounds, which need not be these.
  if (!ctx.hooks.queue_analysis(std::move(request))) {
    refuse_edit(engine, ctx.sink, asked, "clips of " + media->path.filename().string() +
                                             " are being synchronised already; wait for that to end or cancel it");
    return;
  }
  wlog()->info("sync by sound of {} clips queued on media {}", clips.size(), media->id.value);
}

void queue_shot_scan(const WorkerContext& ctx, const models::MediaSource& media) {
  // Stills and items without a picture width have no shots to find. Nobody asked for this scan by
  // hand, so each early return here is silent.
  if (media.is_image || media.width == 0 || !ctx.hooks.queue_analysis) return;
  const std::optional<models::FileFingerprint> fingerprint = models::read_fingerprint(media.path);
  if (!fingerprint) return;
  // Found already, or found not to be findable, in the file as it is.
  const models::AnalysisRef& known = media.analysis;
  // A changed file has another fingerprint and is scanned again even if old shots are stored. A
  // recorded failure counts as an answer, which keeps an unscannable file from being queued on
  // each call.
  if (known && known->fingerprint == *fingerprint && (known->shots || known->shots_failure)) return;
  analysis_jobs::JobRequest request = job_of(media, "find_shots", *fingerprint, ctx);
  request.input.background = true;
  if (ctx.hooks.queue_analysis(std::move(request)))
    wlog()->info("shot scan of media {} queued", media.id.value);
}

void queue_shot_scans(const WorkerContext& ctx, const models::Project& project) {
  // Items already scanned are skipped one by one, so this can be run again on the same project.
  for (const auto& [id, media] : project.media_pool) queue_shot_scan(ctx, media);
}

void handle_store_analysis(engine::Engine& engine, const cmd::StoreAnalysis& c, WorkerContext& ctx) {
  const models::MediaSource* media = engine.project().media(c.media);
  // The id alone is not enough: an item can keep its id and point to another path by the time the
  // job ends.
  if (media == nullptr || media->path != c.path) {
    wlog()->info("analysis of media {} dropped: the item is gone or names another file", c.media.value);
    return;
  }
  // Read again now and compared with the fingerprint the result was made for; a file that has
  // since vanished gives none and is dropped as well.
  const std::optional<models::FileFingerprint> now = models::read_fingerprint(media->path);
  if (!now || *now != c.fingerprint) {
    wlog()->info("analysis of media {} dropped: the file changed while it was analysed", c.media.value);
    return;
  }
  // A result that names clips belongs to a sync by sound: it goes to those clips and returns
  // before anything is stored in the media item.
  if (!c.clips.empty()) {
    finish_sync_by_sound(engine, c.clips, c.sound_offsets, ctx);
    return;
  }
  // `apply` is given the analysis the item holds now, not the one the job started with, so it
  // builds on what other jobs stored in the meantime.
  if (!c.apply) return;
  (void)engine.set_media_analysis(c.media, c.apply(media->analysis, c.fingerprint), c.unsaved);
  wlog()->info("analysis of media {} stored", c.media.value);
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
