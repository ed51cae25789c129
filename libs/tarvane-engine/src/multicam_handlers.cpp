// The multicam edits: each runs one model edit and keeps the timeline it
// changed for its undo step.

#include "handlers.hpp"
#include "tarvane/engine/engine_error.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action {

EngineResult<Handled<ClipId>> multicam_edit(EditContext& ctx, const MulticamEdit& edit) {
  models::Timeline before = ctx.project.timeline;
  auto done = lift(edit(ctx.project));
  if (!done) return std::unexpected(done.error());
  return Handled<ClipId>{*done, std::make_unique<TimelineStep>(std::move(before))};
}

}  // namespace tarvane::engine::action
