// The retime of a clip with the clips linked to it, rippling the magnetic
// main lane as the window's speed change does, and which clip ripples it.

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "handlers.hpp"
#include "tarvane/engine/cut_spans.hpp"
#include "tarvane/engine/lane_retime.hpp"

namespace tarvane::engine {

std::optional<models::ClipId> retime_lane_clip(const models::Project& project, models::ClipId clip,
                                               bool with_links, bool magnet) {
  const auto lane = project.timeline.main_lane();
  if (!magnet || !lane) return std::nullopt;
  const std::vector<models::ClipId> retimed =
      with_links ? link_group(project, clip) : std::vector{clip};
  const auto on_lane = std::ranges::find_if(
      retimed, [&](models::ClipId id) { return project.timeline.track_of_clip(id) == lane; });
  if (on_lane == retimed.end()) return std::nullopt;
  return *on_lane;
}

namespace action {

EngineResult<StepPtr> retime_linked(
    EditContext& ctx, ClipId clip, models::LaterClips later,
    const std::function<EngineResult<StepPtr>(ClipId, models::LaterClips)>& retime) {
  const auto lane = ctx.project.timeline.main_lane();
  const std::vector<ClipId> members = link_group(ctx.project, clip);
  // Read before the retime: a ripple moves clips along their tracks only.
  std::vector<ClipId> on_lane;
  std::ranges::copy_if(members, std::back_inserter(on_lane), [&](ClipId id) {
    return lane && ctx.project.timeline.track_of_clip(id) == lane;
  });
  if (later == models::LaterClips::Stay || on_lane.empty()) {
    return each_linked(ctx, clip, [&](ClipId m) { return retime(m, models::LaterClips::Stay); });
  }
  // Each clip of the group on the lane ripples it (two pictures linked to
  // each other both keep it packed); the ripples move the clips after them
  // and their partners, so the group's other clips only retime.
  const auto lane_clip = [&](ClipId m) { return std::ranges::find(on_lane, m) != on_lane.end(); };
  const auto run = [&](bool lane_first) -> EngineResult<StepPtr> {
    std::vector<ClipId> order = members;
    std::ranges::stable_partition(order, [&](ClipId m) { return lane_clip(m) == lane_first; });
    return each_in_order(ctx, order, [&](ClipId m) {
      return retime(m, lane_clip(m) ? models::LaterClips::Follow : models::LaterClips::Stay);
    });
  };
  const ClipId rippling = on_lane.front();
  const std::int64_t before = ctx.project.clip(rippling)->timeline.duration.value;
  // The lane's clips first, so that a longer one makes room for the others.
  // A shorter one's ripple moves the later clips' partners up, so its own
  // partners take their new length first: the next sound then meets this
  // clip's sound already shortened and stays on its track. The group's
  // other clips keep their starts, so their order among themselves changes
  // nothing.
  auto done = run(true);
  const bool shrank = done && ctx.project.clip(rippling)->timeline.duration.value < before;
  if (done && (!shrank || members.size() == 1)) return done;
  if (done) (void)revert(std::move(*done), ctx);
  auto other = run(false);
  if (other) return other;
  // Whatever refused the partners first, the lane's order held; refused in
  // both orders, the lane's order says why.
  if (shrank) return run(true);
  return done;
}

}  // namespace action
}  // namespace tarvane::engine
