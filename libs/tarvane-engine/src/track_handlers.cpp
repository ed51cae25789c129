// Handlers of tracks, track flags, the canvas and transitions.

#include <algorithm>

#include "handlers.hpp"
#include "tarvane/models/frame_rate_change.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action {

using models::ModelError;

EngineResult<Handled<TrackId>> add_track(EditContext& ctx, models::TrackKind kind, std::string name,
                                         std::optional<std::size_t> index) {
  models::Track track = models::Track::new_(kind, std::move(name));
  const TrackId id = index ? ctx.project.timeline.insert_track_at(std::move(track), *index)
                           : ctx.project.timeline.add_track(std::move(track));
  return Handled<TrackId>{id, std::make_unique<RemoveTrackStep>(id)};
}

EngineResult<StepPtr> remove_track(EditContext& ctx, TrackId track) {
  auto& order = ctx.project.timeline.order;
  auto pos = std::find(order.begin(), order.end(), track);
  if (pos == order.end()) return std::unexpected(EngineError::model(ModelError::unknown_track(track)));
  const auto index = static_cast<std::size_t>(pos - order.begin());
  const bool main = ctx.project.timeline.main_lane() == track;
  auto removed = ctx.project.timeline.remove_track(track);
  if (!removed) return std::unexpected(EngineError::model(ModelError::unknown_track(track)));
  return std::make_unique<RestoreTrackStep>(std::move(*removed), index, main);
}

EngineResult<StepPtr> RemoveTrackStep::revert_self(EditContext& ctx) { return remove_track(ctx, track); }

EngineResult<StepPtr> RestoreTrackStep::revert_self(EditContext& ctx) {
  const TrackId id = track.id;
  if (auto ok = lift(ctx.project.timeline.insert_track(std::move(track), index)); !ok) {
    return std::unexpected(ok.error());
  }
  if (main_lane) ctx.project.timeline.set_main_lane(id);
  return std::make_unique<RemoveTrackStep>(id);
}

EngineResult<StepPtr> set_track_flag(EditContext& ctx, TrackId track, TrackFlag flag, bool value) {
  models::Track* t = ctx.project.timeline.track_mut(track);
  if (t == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_track(track)));
  auto step = std::make_unique<TrackFlagsStep>(track, t->enabled, t->muted, t->locked, t->duck_source);
  switch (flag) {
    case TrackFlag::Enabled: t->enabled = value; break;
    case TrackFlag::Muted: t->muted = value; break;
    case TrackFlag::Locked: t->locked = value; break;
    case TrackFlag::DuckSource: t->duck_source = value; break;
  }
  return step;
}

EngineResult<StepPtr> TrackFlagsStep::revert_self(EditContext& ctx) {
  models::Track* t = ctx.project.timeline.track_mut(track);
  if (t == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_track(track)));
  auto inverse = std::make_unique<TrackFlagsStep>(track, t->enabled, t->muted, t->locked, t->duck_source);
  t->enabled = enabled;
  t->muted = muted;
  t->locked = locked;
  t->duck_source = duck_source;
  return inverse;
}

EngineResult<StepPtr> set_canvas(EditContext& ctx, models::CanvasSettings canvas,
                                 std::optional<models::Rational> rate) {
  if (rate && *rate != ctx.project.timeline.frame_rate) {
    models::Timeline before = ctx.project.timeline;
    auto moved = lift(models::change_frame_rate(ctx.project.timeline, *rate));
    if (!moved) return std::unexpected(moved.error());
    ctx.project.timeline.canvas = canvas;
    return std::make_unique<TimelineStep>(std::move(before));
  }
  auto step = std::make_unique<CanvasStep>(ctx.project.timeline.canvas);
  ctx.project.timeline.canvas = canvas;
  return step;
}

EngineResult<StepPtr> CanvasStep::revert_self(EditContext& ctx) {
  std::swap(canvas, ctx.project.timeline.canvas);
  return std::make_unique<CanvasStep>(canvas);
}

EngineResult<StepPtr> TimelineStep::revert_self(EditContext& ctx) {
  std::swap(timeline, ctx.project.timeline);
  return std::make_unique<TimelineStep>(std::move(timeline));
}

EngineResult<StepPtr> TransitionsStep::revert_self(EditContext& ctx) {
  models::TransitionsSnapshot current = ctx.project.transitions_snapshot();
  ctx.project.restore_transitions(std::move(snapshot));
  return std::make_unique<TransitionsStep>(std::move(current));
}

}  // namespace tarvane::engine::action

