/*
 * Keeps the undo and redo stacks and reverts steps, each revert yielding the inverse step that
 * takes it back. Recorded edits land on the undo stack, or in the open group, which closes into a
 * single step. Popping a step, reverting it and pushing its inverse onto the other stack is left
 * to the caller.
 */
#include "tarvane/engine/history.hpp"

#include "tarvane/support/log.hpp"

namespace tarvane::engine {

EngineResult<StepPtr> revert(StepPtr step, EditContext& ctx) {
  // The step is consumed: it is destroyed when this function returns.
  return step->revert_self(ctx);
}

// Steps [A, B, C] are undone as C, B, A, so the inverses are stored as [C', B', A']; reverting
// that compound runs A' first and so replays the original order.
EngineResult<StepPtr> CompoundStep::revert_self(EditContext& ctx) {
  std::vector<StepPtr> inverses;
  inverses.reserve(steps_.size());
  while (!steps_.empty()) {
    StepPtr step = std::move(steps_.back());
    steps_.pop_back();
    auto inverse = revert(std::move(step), ctx);
    if (!inverse) {
      // Put back what this compound already undid, newest inverse first, so
      // that a failed revert leaves the project as it found it.
      while (!inverses.empty()) {
        StepPtr redo = std::move(inverses.back());
        inverses.pop_back();
        if (!revert(std::move(redo), ctx)) {
          support::logger("tarvane_engine::engine")
              ->error("compound step re-apply failed; state may be partial");
          break;
        }
      }
      // The caller gets the error of the step that failed, even when putting the others back
      // failed too.
      return std::unexpected(std::move(inverse.error()));
    }
    inverses.push_back(std::move(*inverse));
  }
  return std::make_unique<CompoundStep>(std::move(inverses));
}

void History::push_limited(std::vector<StepPtr>& stack, StepPtr step, std::size_t limit) {
  // Drops the oldest steps to leave room for one: with 5 steps and a limit of 3, the first 3 go
  // and the push makes 3 again.
  if (stack.size() >= limit) stack.erase(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(stack.size() - limit + 1));
  stack.push_back(std::move(step));
}

void History::record(StepPtr step) {
  // The redo stack survives until the group closes, so an empty group costs no redo steps.
  if (group_) {
    group_->push_back(std::move(step));
    return;
  }
  push_limited(undo_, std::move(step), limit_);
  redo_.clear();
}

// Unlike record, this bypasses an open group and keeps the redo stack.
void History::push_undo(StepPtr step) { push_limited(undo_, std::move(step), limit_); }
void History::push_redo(StepPtr step) { push_limited(redo_, std::move(step), limit_); }

StepPtr History::pop_undo() {
  if (undo_.empty()) return nullptr;
  StepPtr step = std::move(undo_.back());
  undo_.pop_back();
  return step;
}

StepPtr History::pop_redo() {
  if (redo_.empty()) return nullptr;
  StepPtr step = std::move(redo_.back());
  redo_.pop_back();
  return step;
}

void History::begin_group() {
  // Groups don't nest: a second begin joins the open one, and the first end closes it.
  if (!group_) group_.emplace();
}

void History::end_group() {
  if (!group_) return;
  std::vector<StepPtr> steps = std::move(*group_);
  // Must precede record, which would otherwise append to the group again.
  group_.reset();
  if (steps.empty()) return;
  if (steps.size() == 1) {
    record(std::move(steps.front()));
    return;
  }
  // Reverted whole, the group gives back the state its first step found.
  const std::uint64_t returns_to = steps.front()->returns_to;
  auto group = std::make_unique<CompoundStep>(std::move(steps));
  group->returns_to = returns_to;
  record(std::move(group));
}

std::optional<std::vector<StepPtr>> History::take_group() {
  if (!group_) return std::nullopt;
  std::optional<std::vector<StepPtr>> steps = std::move(group_);
  // A moved-from optional still holds a value, so without the reset the group would stay open.
  group_.reset();
  return steps;
}

void History::clear() {
  undo_.clear();
  redo_.clear();
  group_.reset();
}

}  // namespace tarvane::engine
