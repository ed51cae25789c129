// The linked-clip edit of the pitch and noise-reduction handlers, and the
// steps it shares with the retimes (speed_handlers.cpp).

#include "workers/linked_edit.hpp"

#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

// Applies one edit to a clip, or to its whole link group, as a single undo step. linked_edit
// resolves the clip text here first, and a refusal ends it before the history is touched. The
// engine then takes the edit target by target inside a history group, which a failure rolls back
// and success closes and publishes.
std::optional<models::ClipId> linked_edit_clip(engine::Engine& engine, std::string_view clip,
                                               bool linkage, WorkerContext& ctx,
                                               const LinkedEditWords& words) {
  const auto id = parse_id(clip);
  if (!id) {
    wlog()->error("{} ignored: unparsable clip id clip={}", words.command, clip);
    return std::nullopt;
  }
  const models::ClipId named{*id};
  // With Link off the partners are not changed, so a locked one is no reason to refuse.
  if (const auto why = linkage ? locked_partner(engine, named) : std::nullopt) {
    wlog()->info("{} refused: {} clip_id={}", words.command, *why, named.value);
    refuse_edit(engine, ctx.sink, words.asked, *why);
    return std::nullopt;
  }
  return named;
}

void refuse_linked_edit(engine::Engine& engine, WorkerContext& ctx, const LinkedEditWords& words,
                        std::string_view reason, models::ClipId refused) {
  wlog()->error("{} failed: {} clip_id={}", words.action, reason, refused.value);
  refuse_edit(engine, ctx.sink, words.asked, reason);
}

void linked_edit(engine::Engine& engine, std::string_view clip, bool linkage, WorkerContext& ctx,
                 LinkedEditWords words, const std::function<engine::Action(models::ClipId)>& make,
                 const std::function<void(models::ClipId, std::size_t)>& done) {
  const auto named = linked_edit_clip(engine, clip, linkage, ctx, words);
  if (!named) return;
  // With Link off the named clip is the only target, even when it has partners.
  const std::vector<models::ClipId> targets =
      linkage ? link_group(engine, *named) : std::vector{*named};
  engine.begin_history_group();
  for (models::ClipId target : targets) {
    if (auto r = apply_action(engine, make(target)); !r) {
      // Targets changed before the failing one are put back first, so the refusal goes out with
      // the group already undone.
      engine.rollback_history_group();
      refuse_linked_edit(engine, ctx, words, r.error(), target);
      return;
    }
  }
  engine.end_history_group();
  // Runs once for the whole edit, with the clip the user named and the number of targets, after
  // the group is closed and before the window gets the new projection.
  done(*named, targets.size());
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
