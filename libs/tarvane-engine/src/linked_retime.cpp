// The retime of a clip with the clips linked to it, rippling the magnetic
// main lane as the window's speed change does.

#include <algorithm>

#include "handlers.hpp"
#include "tarvane/engine/cut_spans.hpp"

namespace tarvane::engine::action {

EngineResult<StepPtr> retime_linked(
    EditContext& ctx, ClipId clip, models::LaterClips later,
    const std::function<EngineResult<StepPtr>(ClipId, models::LaterClips)>& retime) {
  const auto lane = ctx.project.timeline.main_lane();
  std::vector<ClipId> members = link_group(ctx.project, clip);
  const auto on_lane = [&](ClipId id) {
    return lane && ctx.project.timeline.track_of_clip(id) == lane;
  };
  const auto lane_clip = std::ranges::find_if(members, on_lane);
  if (later == models::LaterClips::Stay || lane_clip == members.end()) {
    return each_linked(ctx, clip, [&](ClipId m) { return retime(m, models::LaterClips::Stay); });
  }
  const ClipId rippling = *lane_clip;
  // Only the lane's clip follows: its ripple moves the clips after it and
  // their partners, so the group's other clips only retime.
  const auto run = [&](bool lane_first) -> EngineResult<StepPtr> {
    std::vector<ClipId> order = members;
    std::ranges::stable_partition(order, [&](ClipId m) { return (m == rippling) == lane_first; });
    return each_in_order(ctx, order, [&](ClipId m) {
      return retime(m, m == rippling ? models::LaterClips::Follow : models::LaterClips::Stay);
    });
  };
  const std::int64_t before = ctx.project.clip(rippling)->timeline.duration.value;
  // The lane's clip first, so that a longer one makes room for the others.
  // A shorter one's ripple moves the later clips' partners up, so its own
  // partners take their new length first: the next sound then meets this
  // clip's sound already shortened and stays on its track.
  auto done = run(true);
  const bool shrank = done && ctx.project.clip(rippling)->timeline.duration.value < before;
  if (done && (!shrank || members.size() == 1)) return done;
  if (done) (void)revert(std::move(*done), ctx);
  auto other = run(false);
  if (other) return other;
  // Whatever refused the partners first, the lane's order held.
  if (shrank) return run(true);
  return done;
}

}  // namespace tarvane::engine::action
