#pragma once
// The preview worker: the one thread that owns the live editing session. It
// executes every PreviewCommand in arrival order, renders the latest
// requested frame (coalescing frame requests and live previews that queue up
// while it works), and publishes the project to the user interface after
// every change.

#include <cstdint>
#include <expected>
#include <string>

#include "tarvane/engine/engine.hpp"
#include "tarvane/support/channel.hpp"
#include "workers/preview_command.hpp"
#include "workers/worker_context.hpp"

namespace tarvane::workers {

// The start-up reply the shell waits for.
struct PreviewReady {
  std::int64_t duration_ticks = 0;
  models::Rational tl_rate;
};

// Executes one command other than Frame and Override (the run loop consumes
// those; handing them here is a programming error and does nothing).
void dispatch_command(WorkerContext& ctx, engine::Engine& engine, WorkerState& state, PreviewCommand command);

// Renders one frame at `tick` of the current timeline rate and posts it.
void render_and_deliver(engine::Engine& engine, WorkerContext& ctx, std::int64_t tick);

// The receive loop on an existing engine: returns once every sender is gone
// and nothing is left to handle.
void serve(engine::Engine& engine, const support::Receiver<PreviewCommand>& commands, WorkerContext& ctx,
           WorkerState& state);

// Creates the engine, answers the start-up reply, publishes the first
// projection and serves. An error text when the engine cannot be made or
// nobody waits for the reply (the reply sender is then dropped unsent).
[[nodiscard]] std::expected<void, std::string> run(engine::EngineConfig config,
                                                   support::Receiver<PreviewCommand> commands,
                                                   support::Sender<PreviewReady> ready, WorkerContext ctx);

// The thread body: run, and log "preview worker exited: {}" when it fails.
void thread_main(engine::EngineConfig config, support::Receiver<PreviewCommand> commands,
                 support::Sender<PreviewReady> ready, WorkerContext ctx);

}  // namespace tarvane::workers
