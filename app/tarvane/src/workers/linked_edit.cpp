// The linked-clip edit shared by the speed, pitch, ramp and noise-reduction
// handlers.

#include "workers/linked_edit.hpp"

#include <algorithm>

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
  std::vector<models::ClipId> targets = linkage ? link_group(engine, named) : std::vector{named};
  // The main lane's clip first, so that a ripple there makes room for the
  // others when it grows; when it shrinks the others go first, out of the
  // way of the partners its ripple moves up.
  const auto lane = engine.project().timeline.main_lane();
  std::stable_partition(targets.begin(), targets.end(), [&](models::ClipId id) {
    return lane && engine.project().timeline.track_of_clip(id) == lane;
  });
  const auto apply_all = [&]() -> std::expected<void, std::pair<std::string, models::ClipId>> {
    for (models::ClipId target : targets) {
      if (auto r = apply_action(engine, make(target)); !r) return std::unexpected(std::pair{r.error(), target});
    }
    return {};
  };
  engine.begin_history_group();
  auto applied = apply_all();
  if (!applied && targets.size() > 1) {
    engine.rollback_history_group();
    std::reverse(targets.begin(), targets.end());
    engine.begin_history_group();
    applied = apply_all();
  }
  if (!applied) {
    wlog()->error("{} failed: {} clip_id={}", words.action, applied.error().first, applied.error().second.value);
    engine.rollback_history_group();
    refuse_edit(engine, ctx.sink, words.asked, applied.error().first);
    return;
  }
  engine.end_history_group();
  done(named, targets.size());
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
