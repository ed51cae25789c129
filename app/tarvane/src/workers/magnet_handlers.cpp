// The magnet's packing: closing the gaps of the main lane.

#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::RationalTime;

void pack_main_lane(engine::Engine& engine, WorkerContext& ctx) {
  const auto lane = main_lane(engine.project());
  if (!lane) return;
  const models::Rational rate = engine.project().timeline.frame_rate;
  std::vector<std::pair<std::int64_t, std::int64_t>> clips;
  for (const models::Clip* c : engine.project().timeline.track(*lane)->clips_sorted()) {
    clips.emplace_back(c->timeline.start.value, c->timeline.duration.value);
  }
  engine.begin_history_group();
  std::int64_t cursor = 0;
  std::int64_t shift = 0;
  for (const auto& [start, duration] : clips) {
    const std::int64_t s = start - shift;
    if (cursor < s) {
      if (auto r = apply_action(engine, engine::act::ShiftClips{*lane, RationalTime{s, rate},
                                                                RationalTime{cursor - s, rate}});
          !r) {
        wlog()->error("magnet pack failed: {} track={}", r.error(), lane->value);
        engine.rollback_history_group();
        publish_projection(engine, ctx.sink);
        return;
      }
      shift = start - cursor;
    }
    cursor += duration;
  }
  engine.end_history_group();
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
