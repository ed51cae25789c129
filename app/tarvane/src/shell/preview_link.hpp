#pragma once
// The shell's connection to the preview worker: the poster that writes the
// worker's results into the globals on the UI thread, and the worker thread
// itself with the command sender that reaches it.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "globals/globals.hpp"
#include "media_workers/thumbnail_requests.hpp"
#include "shell/command_sender.hpp"
#include "shell/ui_bridge.hpp"
#include "tarvane/engine/engine.hpp"
#include "workers/preview_worker.hpp"
#include "workers/ui_post.hpp"

namespace tarvane::shell {

// Writes the worker's posts into the globals. Made on the UI thread; post
// may be called from any thread and only queues a closure on the bridge.
// Media rows a projection shows without a thumbnail are asked for through
// `thumbnails`, when given.
class GlobalsPoster final : public workers::UiPoster {
 public:
  GlobalsPoster(UiBridgePtr bridge, globals::Globals& globals,
                std::shared_ptr<workers::thumbnails::ThumbnailRequests> thumbnails = nullptr);
  [[nodiscard]] std::expected<void, std::string> post(workers::UiPost message) override;
  [[nodiscard]] bool window_closed() const override { return bridge_->closed(); }

 private:
  struct Targets;
  UiBridgePtr bridge_;
  std::shared_ptr<const Targets> targets_;
};

// A running preview worker ("tarvane-preview"): its sender and its thread.
// Closing closes the sender and joins the thread once the queued commands
// are handled (a running export is cancelled and joined with it). Commands
// sent before the worker has built its engine wait in its channel.
class PreviewWorker {
 public:
  PreviewWorker(CommandSenderPtr sender, std::jthread thread,
                support::Receiver<workers::PreviewReady> ready);
  PreviewWorker(const PreviewWorker&) = delete;
  PreviewWorker& operator=(const PreviewWorker&) = delete;
  ~PreviewWorker();
  [[nodiscard]] const CommandSenderPtr& sender() const { return sender_; }
  // Waits until the worker has built its engine with an empty session, then
  // logs "preview worker spawned (empty session)" at debug level. When the
  // worker ends without answering (its engine could not be made; it has
  // logged why) the error is "receiving on an empty and disconnected
  // channel". Answers at once after the first call.
  [[nodiscard]] std::expected<void, std::string> wait_ready();
  void close();

 private:
  CommandSenderPtr sender_;
  std::jthread thread_;
  support::Receiver<workers::PreviewReady> ready_;
  std::optional<std::expected<void, std::string>> readiness_;
};

// Starts the worker thread, which builds its engine (the GPU device and the
// compositor's pipelines) while the caller goes on, once the runtime is
// there (runtime/runtime.hpp); wait_ready() collects the answer. The error is the system's text when the thread cannot be
// started.
[[nodiscard]] std::expected<std::unique_ptr<PreviewWorker>, std::string> launch_preview_worker(
    engine::EngineConfig config, workers::WorkerContext ctx);

// launch_preview_worker, then wait_ready.
[[nodiscard]] std::expected<std::unique_ptr<PreviewWorker>, std::string> spawn_preview_worker(
    engine::EngineConfig config, workers::WorkerContext ctx);

}  // namespace tarvane::shell
