// Switching a track's flags: enabled, muted, locked, duck source.

#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::TrackId;

// An id that does not parse is only logged, while an edit the engine turns down also reaches the
// user through refuse_edit. The projection is published only after the engine reports an updated
// track.
void handle_set_track_flag(engine::Engine& engine, const cmd::SetTrackFlag& c, WorkerContext& ctx) {
  const auto id = parse_id(c.track);
  if (!id) {
    wlog()->error("set-track-flag ignored: unparsable track id track={}", c.track);
    return;
  }
  const TrackId track{*id};
  // Enabled is the starting value, so its case below only breaks; each of the other cases replaces
  // the whole action with its own, carrying the same track and value.
  engine::Action action = engine::act::SetTrackEnabled{track, c.value};
  switch (c.flag) {
    case cmd::TrackFlag::Enabled: break;
    case cmd::TrackFlag::Muted: action = engine::act::SetTrackMuted{track, c.value}; break;
    case cmd::TrackFlag::Locked: action = engine::act::SetTrackLocked{track, c.value}; break;
    case cmd::TrackFlag::DuckSource: action = engine::act::SetTrackDuckSource{track, c.value}; break;
  }
  auto out = engine.apply(std::move(action));
  if (!out) {
    wlog()->error("set track flag failed: {} track_id={}", out.error().message(), track.value);
    refuse_edit(engine, ctx.sink, "change the track", out.error().message());
    return;
  }
  // Success alone is not enough: an outcome without a change, or with one of another kind, is
  // logged and ends here, with neither a projection nor a refusal posted.
  if (out->change() == nullptr || out->change()->kind != engine::Change::Kind::UpdatedTrack) {
    wlog()->error("unexpected set-track-flag outcome: {} track_id={}", engine::debug_text(*out), track.value);
    return;
  }
  wlog()->info("set track flag track_id={} value={}", track.value, c.value);
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
