#pragma once
// The edits that follow the linkage flag: a clip's link group (or the clip
// alone) changed as one undo step, refused in the window's words.

#include <cstddef>
#include <functional>
#include <optional>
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

// The clip `clip` names, parsed (refused: "<command> ignored: unparsable clip
// id"); with Link on, refused in words when a clip linked to it lies on a
// locked track, which would change with it (locked_partner). A clip that is
// missing is left to the engine, which refuses it. None when refused.
[[nodiscard]] std::optional<models::ClipId> linked_edit_clip(engine::Engine& engine,
                                                             std::string_view clip, bool linkage,
                                                             WorkerContext& ctx,
                                                             const LinkedEditWords& words);

// Logs "<action> failed: <reason> clip_id=<refused>" and refuses the edit in
// the window (refusals.hpp).
void refuse_linked_edit(engine::Engine& engine, WorkerContext& ctx, const LinkedEditWords& words,
                        std::string_view reason, models::ClipId refused);

// For an edit that keeps every length (pitch, noise reduction), so the
// order of the targets changes nothing: applies `make(target)` to every
// target inside one history group, and on the first failure rolls the group
// back and refuses the edit, naming the failing target. On success
// `done(clip, targets)` logs, then the projection is published.
void linked_edit(engine::Engine& engine, std::string_view clip, bool linkage, WorkerContext& ctx,
                 LinkedEditWords words, const std::function<engine::Action(models::ClipId)>& make,
                 const std::function<void(models::ClipId, std::size_t)>& done);

}  // namespace tarvane::workers
