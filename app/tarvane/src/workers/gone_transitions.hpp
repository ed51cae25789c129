#pragma once
// The window's word on the transitions an edit took away that it did not
// name: a retime in the inspector, or a trim or a drag on the timeline, that
// parts two clips joined by a crossfade takes the crossfade, and nothing on
// the lanes says it went.

#include <functional>

#include "tarvane/models/project.hpp"
#include "tarvane/models/transition.hpp"
#include "workers/worker_context.hpp"

namespace tarvane::workers {

// The title of the notice.
inline constexpr const char* kTransitionsGoneTitle = "Transition removed";

// Tells the user, in a notice, of each transition of `before` (taken before
// the edit) that `after` no longer has though both its clips are still
// there, one line each: "The crossfade between "a" and "b" goes: the two
// clips no longer meet." Says nothing when none went; one that went with
// its clip (deleted, covered by another) is no news.
void say_transitions_gone(const models::TransitionsSnapshot& before, const models::Project& after,
                          const UiSink& sink);

// Runs `edit`, a timeline edit that may part clips as a side effect, and
// then says what say_transitions_gone says of it.
void telling_transitions_gone(const engine::Engine& engine, const UiSink& sink,
                              const std::function<void()>& edit);

}  // namespace tarvane::workers
