// The linked-clip edit shared by the speed, pitch, ramp and noise-reduction
// handlers.

#include "workers/linked_edit.hpp"

#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

void linked_edit(engine::Engine& engine, std::string_view clip, bool linkage, WorkerContext& ctx,
                 LinkedEditWords words, const std::function<engine::Action(models::ClipId)>& make,
                 const std::function<void(models::ClipId, std::size_t)>& done) {
  const auto id = parse_id(clip);
  if (!id) {
    wlog()->error("{} ignored: unparsable clip id clip={}", words.command, clip);
    return;
  }
  const models::ClipId named{*id};
  // A clip that is missing is left to the engine, which refuses it below.
  const std::vector<models::ClipId> targets =
      linkage ? link_group(engine, named) : std::vector{named};
  engine.begin_history_group();
  for (models::ClipId target : targets) {
    if (auto r = apply_action(engine, make(target)); !r) {
      wlog()->error("{} failed: {} clip_id={}", words.action, r.error(), target.value);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, words.asked, r.error());
      return;
    }
  }
  engine.end_history_group();
  done(named, targets.size());
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
