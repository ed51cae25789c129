#pragma once
// The edit that follows the linkage flag: one action per member of a clip's
// link group (or the clip alone), applied as one undo step.

#include <cstddef>
#include <functional>
#include <string_view>

#include "tarvane/engine/engine.hpp"
#include "workers/worker_context.hpp"

namespace tarvane::workers {

struct LinkedEditWords {
  // "set-clip-speed": the word of the refusal line.
  std::string_view command;
  // "set clip speed": the words of the failure line.
  std::string_view action;
  // "change the clip's speed": the edit as the window names it when it is
  // refused.
  std::string_view asked;
};

// Parses `clip` (refused: "<command> ignored: unparsable clip id"), applies
// `make(target)` to every target inside one history group, and on the first
// failure logs "<action> failed: {}" with the failing target, rolls the group
// back and refuses the edit (refusals.hpp). On success `done(clip, targets)` logs, then the
// projection is published, and a notice tells of any transition the edit took
// away (gone_transitions.hpp).
void linked_edit(engine::Engine& engine, std::string_view clip, bool linkage, WorkerContext& ctx,
                 LinkedEditWords words, const std::function<engine::Action(models::ClipId)>& make,
                 const std::function<void(models::ClipId, std::size_t)>& done);

}  // namespace tarvane::workers
