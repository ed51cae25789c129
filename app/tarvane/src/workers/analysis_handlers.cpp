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

void handle_start_analysis(engine::Engine& engine, const cmd::StartAnalysis& c, WorkerContext& ctx) {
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
  if (!fingerprint) {
    refuse_edit(engine, ctx.sink, "analyse " + media->path.filename().string(),
                support::path_text(media->path) + " cannot be read");
    return;
  }
  analysis_jobs::JobRequest request;
  request.kind = c.kind;
  analysis_jobs::JobInput& in = request.input;
  in.media_id = media->id.value;
  in.path = media->path;
  in.fingerprint = *fingerprint;
  in.frame_rate = media->frame_rate;
  in.duration = media->duration;
  in.width = media->width;
  in.height = media->height;
  in.has_audio = media->has_audio;
  in.is_image = media->is_image;
  in.analysis = media->analysis;
  in.session = ctx.session;
  if (!ctx.hooks.queue_analysis(std::move(request))) {
    wlog()->info("analysis {} of media {} already queued or running", c.kind, media->id.value);
    return;
  }
  wlog()->info("analysis {} of media {} queued", c.kind, media->id.value);
}

void handle_store_analysis(engine::Engine& engine, const cmd::StoreAnalysis& c, WorkerContext& ctx) {
  const models::MediaSource* media = engine.project().media(c.media);
  if (media == nullptr || media->path != c.path) {
    wlog()->info("analysis of media {} dropped: the item is gone or names another file", c.media.value);
    return;
  }
  const std::optional<models::FileFingerprint> now = models::read_fingerprint(media->path);
  if (!now || *now != c.fingerprint) {
    wlog()->info("analysis of media {} dropped: the file changed while it was analysed", c.media.value);
    return;
  }
  if (!c.apply) return;
  (void)engine.set_media_analysis(c.media, c.apply(media->analysis, c.fingerprint));
  wlog()->info("analysis of media {} stored", c.media.value);
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
