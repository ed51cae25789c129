// Handlers of markers.

#include "handlers.hpp"
#include "tarvane/models/id_counters.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action {

using models::ModelError;

// With ten markers on the timeline the next default colour is 10 % 8 = 2, the third. The count
// decides it, so a removal changes which colour comes next.
EngineResult<Handled<MarkerId>> add_marker(EditContext& ctx, RationalTime at, std::string name,
                                           std::optional<models::MarkerColor> color) {
  // Without a colour, markers cycle through the eight colours in order.
  const auto chosen =
      color.value_or(static_cast<models::MarkerColor>(ctx.project.timeline.markers.size() % 8));
  models::Marker marker{models::next_marker_id(), at, std::move(name), chosen};
  auto id = lift(ctx.project.timeline.add_marker(std::move(marker)));
  if (!id) return std::unexpected(id.error());
  return Handled<MarkerId>{*id, std::make_unique<RemoveMarkerStep>(*id)};
}

// The removed marker moves whole into the undo step, which hands the same marker back to
// add_marker.
EngineResult<StepPtr> remove_marker(EditContext& ctx, MarkerId marker) {
  auto removed = ctx.project.timeline.remove_marker(marker);
  if (!removed) return std::unexpected(EngineError::model(ModelError::unknown_marker(marker)));
  return std::make_unique<RestoreMarkerStep>(std::move(*removed));
}

EngineResult<StepPtr> set_marker(EditContext& ctx, MarkerId marker, RationalTime at, std::string name,
                                 models::MarkerColor color) {
  const models::Marker* current = ctx.project.timeline.marker(marker);
  if (current == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_marker(marker)));
  // Holds the old values, so it is built before the edit: current points into the timeline, where
  // set_marker is about to replace them.
  auto step = std::make_unique<MarkerStateStep>(current->name, marker, current->tick, current->color);
  if (auto ok = lift(ctx.project.timeline.set_marker(marker, at, std::move(name), color)); !ok) {
    return std::unexpected(ok.error());
  }
  return step;
}

EngineResult<StepPtr> RemoveMarkerStep::revert_self(EditContext& ctx) { return remove_marker(ctx, marker); }

// A revert returns the opposite step, which serves as the redo: here the restored marker yields
// the step that removes it again.
EngineResult<StepPtr> RestoreMarkerStep::revert_self(EditContext& ctx) {
  auto id = lift(ctx.project.timeline.add_marker(std::move(marker)));
  if (!id) return std::unexpected(id.error());
  return std::make_unique<RemoveMarkerStep>(*id);
}

// name_text is moved out, so this step can be reverted once; set_marker returns the step that
// swaps the values back.
EngineResult<StepPtr> MarkerStateStep::revert_self(EditContext& ctx) {
  return set_marker(ctx, marker, tick, std::move(name_text), color);
}

}  // namespace tarvane::engine::action
