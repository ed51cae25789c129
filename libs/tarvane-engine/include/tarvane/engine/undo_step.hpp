#pragma once
// One undo record. Reverting a step is itself an edit: it undoes the step's
// change and returns the step that redoes it, so undo and redo move back and
// forth over the same history for as long as the reverts succeed.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tarvane/engine/edit_context.hpp"
#include "tarvane/engine/engine_error.hpp"

namespace tarvane::engine {

class UndoStep;
using StepPtr = std::unique_ptr<UndoStep>;

class UndoStep {
 public:
  virtual ~UndoStep() = default;

  // The kind's name ("MoveStep", "CompoundStep", ...), for logs and tests.
  [[nodiscard]] virtual std::string_view name() const = 0;

  // The number of the project state that reverting the step gives back
  // (the engine numbers each state its edits make, so that a return to the
  // saved state is told by its number, not by comparing projects).
  std::uint64_t returns_to = 0;

 protected:
  // Undoes the step's edit; the step is consumed whatever the result.
  [[nodiscard]] virtual EngineResult<StepPtr> revert_self(EditContext& ctx) = 0;

  friend EngineResult<StepPtr> revert(StepPtr step, EditContext& ctx);
};

// Consumes the step: undoes its edit on ctx.project and returns the inverse.
[[nodiscard]] EngineResult<StepPtr> revert(StepPtr step, EditContext& ctx);

// Holds steps oldest first and reverts them newest first. The revert is
// all-or-nothing: when one held step fails, the steps already reverted are
// re-applied through their inverses before the error is returned.
class CompoundStep final : public UndoStep {
 public:
  explicit CompoundStep(std::vector<StepPtr> steps) : steps_(std::move(steps)) {}
  [[nodiscard]] std::string_view name() const override { return "CompoundStep"; }
  [[nodiscard]] const std::vector<StepPtr>& steps() const { return steps_; }

 protected:
  [[nodiscard]] EngineResult<StepPtr> revert_self(EditContext& ctx) override;

 private:
  std::vector<StepPtr> steps_;
};

}  // namespace tarvane::engine
