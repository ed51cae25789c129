// Roll, slip, slide and the shift of everything from a time on: the model's
// edits with the step that puts back every clip they changed.

#include <optional>
#include <vector>

#include "handlers.hpp"
#include "tarvane/models/cut_edits.hpp"
#include "tarvane/models/shift_from.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action {

namespace {

using models::ModelError;

// Copies the clips (those that exist), runs `edit`, and returns one step
// holding every copy: each restores its whole clip, so the order of their
// reverts does not matter.
template <class F>
EngineResult<StepPtr> clips_state(EditContext& ctx, const std::vector<std::optional<ClipId>>& clips, F&& edit) {
  std::vector<models::Clip> before;
  for (const auto& id : clips) {
    if (!id) continue;
    if (const models::Clip* c = ctx.project.clip(*id)) before.push_back(*c);
  }
  if (auto ok = lift(edit()); !ok) return std::unexpected(ok.error());
  std::vector<StepPtr> steps;
  for (models::Clip& c : before) steps.push_back(std::make_unique<ClipStateStep>(std::move(c)));
  if (steps.size() == 1) return std::move(steps.front());
  return std::make_unique<CompoundStep>(std::move(steps));
}

}  // namespace

EngineResult<StepPtr> roll_edit(EditContext& ctx, ClipId left, ClipId right, RationalTime at) {
  return clips_state(ctx, {left, right}, [&] { return models::roll_cut(ctx.project, left, right, at); });
}

EngineResult<StepPtr> slip_clip(EditContext& ctx, ClipId clip, RationalTime offset) {
  return clips_state(ctx, {clip}, [&] { return models::slip_clip(ctx.project, clip, offset); });
}

EngineResult<StepPtr> slide_clip(EditContext& ctx, ClipId clip, RationalTime start) {
  const std::optional<ClipId> before = models::touching_clip_before(ctx.project, clip);
  const std::optional<ClipId> after = models::touching_clip_after(ctx.project, clip);
  return clips_state(ctx, {clip, before, after}, [&] { return models::slide_clip(ctx.project, clip, start); });
}

EngineResult<StepPtr> shift_clips_from(EditContext& ctx, RationalTime from, RationalTime delta) {
  std::vector<std::optional<ClipId>> moving;
  for (ClipId id : models::clips_from(ctx.project, from)) moving.emplace_back(id);
  return clips_state(ctx, moving, [&] { return models::shift_clips_from(ctx.project, from, delta); });
}

}  // namespace tarvane::engine::action
