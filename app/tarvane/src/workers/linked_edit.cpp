// The linked-clip edit shared by the speed, pitch, ramp and noise-reduction
// handlers.

#include "workers/linked_edit.hpp"

#include <algorithm>
#include <optional>

#include "workers/gone_transitions.hpp"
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
  // A partner on a locked track would change with it.
  if (const auto why = linkage ? locked_partner(engine, named) : std::nullopt) {
    wlog()->info("{} refused: {} clip_id={}", words.command, *why, named.value);
    refuse_edit(engine, ctx.sink, words.asked, *why);
    return;
  }
  std::vector<models::ClipId> targets = linkage ? link_group(engine, named) : std::vector{named};
  // The main lane's clip first, so that a ripple there makes room for the
  // others when it grows. When it shrinks its ripple moves the later clips'
  // partners up, so its own partners take their new length first: the next
  // sound then meets this clip's sound already shortened, never as it was,
  // and stays on its track.
  const auto lane = engine.project().timeline.main_lane();
  const auto on_lane = [&](models::ClipId id) { return lane && engine.project().timeline.track_of_clip(id) == lane; };
  const auto lane_first = [&] { std::stable_partition(targets.begin(), targets.end(), on_lane); };
  const auto lane_last = [&] {
    std::stable_partition(targets.begin(), targets.end(), [&](models::ClipId id) { return !on_lane(id); });
  };
  lane_first();
  const std::optional<models::ClipId> lane_clip =
      !targets.empty() && on_lane(targets.front()) ? std::optional{targets.front()} : std::nullopt;
  const auto length = [&]() -> std::int64_t {
    const models::Clip* c = lane_clip ? engine.project().clip(*lane_clip) : nullptr;
    return c != nullptr ? c->timeline.duration.value : 0;
  };
  const std::int64_t length_before = length();
  const auto apply_all = [&]() -> std::expected<void, std::pair<std::string, models::ClipId>> {
    for (models::ClipId target : targets) {
      if (auto r = apply_action(engine, make(target)); !r) return std::unexpected(std::pair{r.error(), target});
    }
    return {};
  };
  const auto again = [&] {
    engine.rollback_history_group();
    engine.begin_history_group();
    return apply_all();
  };
  // A retime that parts two clips takes the transition between them, which
  // the timeline shows away from the inspector where the edit was made.
  const models::TransitionsSnapshot joined = engine.project().transitions_snapshot();
  engine.begin_history_group();
  auto applied = apply_all();
  if (applied && lane_clip && targets.size() > 1 && length() < length_before) {
    lane_last();
    applied = again();
    // Whatever refused the partners first, the lane's order held.
    if (!applied) {
      lane_first();
      applied = again();
    }
  }
  if (!applied && targets.size() > 1) {
    std::reverse(targets.begin(), targets.end());
    applied = again();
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
  say_transitions_gone(joined, engine.project(), ctx.sink);
}

}  // namespace tarvane::workers
