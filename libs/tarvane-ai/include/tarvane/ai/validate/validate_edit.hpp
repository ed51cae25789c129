#pragma once
// The only road from an assistant edit to an engine action.
//
// The model is outside input: every argument of its edit is checked against the
// project (finite numbers, ranges, ids that exist, list lengths, lanes that can hold
// the content) before anything touches the project. The result is exactly one engine
// action, complete (arguments the model left out take the current values), or one
// lower-case sentence without a final full stop that says what was wrong and, where a
// lookup failed, what exists. No edit can lower to a project command (save, open,
// import, relink, export), so the model never reaches a file or a path.

#include "tarvane/ai/validate/rejection_text.hpp"
#include "tarvane/ai/wire/wire_edit.hpp"
#include "tarvane/engine/action.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::ai::validate {

// The window's switches an edit follows, as the same edit made in the window does.
struct EditSettings {
  // The magnet: a retime of a clip of the main lane moves the clips after it
  // by its change in length, so the lane stays packed; without it they stay.
  bool magnet = false;
};

// Pure: the same edit on the same project always gives the same answer, and the project
// is never changed. The action is valid for this project state only; apply it at once.
// Checks the engine makes when it applies the action (overlaps, rate mismatches) are
// not repeated here.
[[nodiscard]] Checked<engine::Action> validate_edit(const wire::WireEdit& edit,
                                                    const models::Project& project,
                                                    EditSettings settings = {});

}  // namespace tarvane::ai::validate
