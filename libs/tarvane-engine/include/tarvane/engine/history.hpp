#pragma once
// Undo and redo stacks with an optional open group.

#include <cstddef>
#include <optional>
#include <vector>

#include "tarvane/engine/undo_step.hpp"

namespace tarvane::engine {

class History {
 public:
  // `limit` is raised to 1.
  explicit History(std::size_t limit = 100) : limit_(limit < 1 ? 1 : limit) {}

  // Into the open group when there is one; otherwise onto `undo` (dropping
  // the oldest beyond the limit), and the redo chain ends.
  void record(StepPtr step);
  // Used by redo: onto `undo` without touching `redo` or the group.
  void push_undo(StepPtr step);
  // Used by undo: onto `redo`, dropping the oldest beyond the limit.
  void push_redo(StepPtr step);
  // Newest step of each stack, removed; null when the stack is empty.
  [[nodiscard]] StepPtr pop_undo();
  [[nodiscard]] StepPtr pop_redo();

  // Groups do not nest: a begin while a group is open does nothing.
  void begin_group();
  // Records the open group as one entry: nothing when empty, the step itself
  // when it holds one, a CompoundStep otherwise.
  void end_group();
  // Closes the open group and hands over its steps (none when no group is open).
  [[nodiscard]] std::optional<std::vector<StepPtr>> take_group();
  void clear();

  [[nodiscard]] bool group_open() const { return group_.has_value(); }
  [[nodiscard]] std::size_t undo_size() const { return undo_.size(); }
  [[nodiscard]] std::size_t redo_size() const { return redo_.size(); }
  [[nodiscard]] std::size_t limit() const { return limit_; }
  [[nodiscard]] const std::vector<StepPtr>& undo_steps() const { return undo_; }
  [[nodiscard]] const std::vector<StepPtr>& redo_steps() const { return redo_; }

 private:
  static void push_limited(std::vector<StepPtr>& stack, StepPtr step, std::size_t limit);

  std::vector<StepPtr> undo_;
  std::vector<StepPtr> redo_;
  std::optional<std::vector<StepPtr>> group_;
  std::size_t limit_;
};

}  // namespace tarvane::engine
