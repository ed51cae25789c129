// Undo and redo, and the magnet's state when a step switched it.

#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

// Takes one undo or redo step and publishes the projection whether or not a step was taken; the
// overload with the magnet goes through the plain one and publishes the magnet too when the step
// switched it.
bool handle_history_step(engine::Engine& engine, HistoryStep step, WorkerContext& ctx) {
  const bool redo = step == HistoryStep::Redo;
  const bool stepped = redo ? engine.redo() : engine.undo();
  wlog()->info("history step redo={} stepped={}", redo, stepped);
  publish_projection(engine, ctx.sink);
  return stepped;
}

bool handle_history_step(engine::Engine& engine, HistoryStep step, bool& magnet, WorkerContext& ctx) {
  // The step may write through the reference itself (MagnetFlagStep), so the old value is copied
  // before the engine runs.
  const bool before = magnet;
  const bool stepped = handle_history_step(engine, step, ctx);
  if (magnet != before) publish_magnet(ctx.sink, magnet);
  return stepped;
}

}  // namespace tarvane::workers
