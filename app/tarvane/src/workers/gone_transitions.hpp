#pragma once
// The window's word on the transitions an edit took away that it did not
// name: a retime in the inspector that parts two clips joined by a crossfade
// takes the crossfade, away from the timeline the user is looking at.

#include "tarvane/models/project.hpp"
#include "tarvane/models/transition.hpp"
#include "workers/worker_context.hpp"

namespace tarvane::workers {

// The title of the notice.
inline constexpr const char* kTransitionsGoneTitle = "Transition removed";

// Tells the user, in a notice, of each transition of `before` (taken before
// the edit) that `after` no longer has, one line each: "The
// crossfade between "a" and "b" goes: the two clips no longer meet." Says
// nothing when none went.
void say_transitions_gone(const models::TransitionsSnapshot& before, const models::Project& after,
                          const UiSink& sink);

}  // namespace tarvane::workers
