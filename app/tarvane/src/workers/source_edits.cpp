// The player's source: which media item it shows, and its marked range put
// on the timeline by insert or overwrite.

#include <algorithm>

#include "tarvane/models/source_rate.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::RationalTime;
using models::TrackId;
using models::TrackKind;

void handle_show_source(engine::Engine& engine, const cmd::ShowSource& c, const UiSink& sink) {
  if (c.media.empty()) {
    if (!engine.source_view) return;
    engine.source_view.reset();
    send_audible_clips(engine, sink);
    wlog()->info("player shows the timeline");
    return;
  }
  const auto id = parse_id(c.media);
  if (!id || engine.project().media(models::MediaId{*id}) == nullptr) {
    wlog()->error("show source ignored: unknown media media={}", c.media);
    return;
  }
  engine.source_view = models::MediaId{*id};
  // Playing the source plays its sound, not the timeline's.
  send_audible_clips(engine, sink);
  wlog()->info("player shows a source media_id={}", *id);
}

namespace {

// The track the range goes to: the one asked for when it can hold the
// item, else the main lane (a picture) or the first audio track (a sound
// alone); none when there is neither.
std::optional<TrackId> target_track(const models::Project& p, const std::string& asked, TrackKind kind) {
  if (const auto id = parse_id(asked)) {
    const models::Track* t = p.timeline.track(TrackId{*id});
    if (t != nullptr && t->kind == kind) return t->id;
  }
  if (kind == TrackKind::Video) return p.timeline.main_lane();
  for (TrackId id : p.timeline.order) {
    const models::Track* t = p.timeline.track(id);
    if (t != nullptr && t->kind == kind) return id;
  }
  return std::nullopt;
}

}  // namespace

void handle_place_source(engine::Engine& engine, const cmd::PlaceSource& c, bool magnet, WorkerContext& ctx) {
  const bool insert = c.mode == cmd::EditMode::Insert;
  const std::string_view asked = insert ? "insert the marked range" : "overwrite with the marked range";
  const auto parsed = parse_id(c.media);
  const models::MediaSource* media = parsed ? engine.project().media(models::MediaId{*parsed}) : nullptr;
  if (media == nullptr) {
    wlog()->error("place source ignored: unknown media media={}", c.media);
    return;
  }
  const models::Rational rate = engine.project().timeline.frame_rate;
  // The range within the item, counted finely enough to start where the in
  // mark lies (a 60 fps item on a 24 fps timeline: at 120 ticks a second,
  // tick 5 of the timeline is 12.5 of its pictures in), so that the clip
  // shows at every tick what the player showed between the marks.
  const models::Rational own =
      media->is_image
          ? media->frame_rate
          : models::exact_source_rate(media->frame_rate, rate, {1, 1}).value_or(media->frame_rate);
  const std::int64_t length = models::rescale_ticks(media->duration.value, media->frame_rate, own);
  // From the last tick of `own` at or before the in mark: of the item's own
  // rate, the picture the player showed there.
  const std::int64_t in =
      rate.is_valid() && own.is_valid() ? models::source_ticks(c.in_tick, rate, {1, 1}, own) : 0;
  const std::int64_t first = std::clamp<std::int64_t>(in, 0, std::max<std::int64_t>(length - 1, 0));
  std::int64_t last = first + models::rescale_ticks(c.out_tick - c.in_tick, rate, own);
  if (!media->is_image) last = std::min(last, length);
  if (last <= first) {
    refuse_edit(engine, ctx.sink, asked, "the marked range is empty");
    return;
  }
  const TrackKind kind = media->has_audio && media->width == 0 ? TrackKind::Audio : TrackKind::Video;
  engine.begin_history_group();
  auto track = target_track(engine.project(), c.track, kind);
  if (!track) {
    auto made = create_track(engine, kind, -1);
    if (!made) {
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, asked, made.error());
      return;
    }
    track = *made;
  }
  std::int64_t at = std::max<std::int64_t>(c.at_tick, 0);
  // The magnetic main lane leaves no gap before what it takes.
  const models::Track* t = engine.project().timeline.track(*track);
  if (magnet && t != nullptr && engine.project().timeline.main_lane() == *track) at = std::min(at, t->end());
  const models::TimeRange source{RationalTime{first, own}, RationalTime{last - first, own}};
  auto out = engine.apply(engine::act::PlaceSource{
      *track, models::MediaId{*parsed}, source, RationalTime{at, engine.project().timeline.frame_rate},
      insert ? engine::act::PlaceMode::Insert : engine::act::PlaceMode::Overwrite});
  if (!out) {
    wlog()->error("place source failed: {} media_id={} track_id={} at={}", out.error().message(), *parsed,
                  track->value, at);
    engine.rollback_history_group();
    refuse_edit(engine, ctx.sink, asked, out.error().message());
    return;
  }
  engine.end_history_group();
  wlog()->info("{} source range media_id={} track_id={} at={} source={}+{}", insert ? "inserted" : "overwrote",
               *parsed, track->value, at, first, last - first);
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
