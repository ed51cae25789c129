#pragma once
// The shell's connection to the preview worker: the poster that writes the
// worker's results into the globals on the UI thread, and the worker thread
// itself with the command sender that reaches it.

#include <expected>
#include <memory>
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

 private:
  struct Targets;
  UiBridgePtr bridge_;
  std::shared_ptr<const Targets> targets_;
};

// A running preview worker ("tarvane-preview"): its sender and its thread.
// Closing closes the sender and joins the thread once the queued commands
// are handled (a running export is cancelled and joined with it).
class PreviewWorker {
 public:
  PreviewWorker(CommandSenderPtr sender, std::jthread thread);
  PreviewWorker(const PreviewWorker&) = delete;
  PreviewWorker& operator=(const PreviewWorker&) = delete;
  ~PreviewWorker();
  [[nodiscard]] const CommandSenderPtr& sender() const { return sender_; }
  void close();

 private:
  CommandSenderPtr sender_;
  std::jthread thread_;
};

// Starts the worker thread and waits until it has built its engine with an
// empty session, then logs "preview worker spawned (empty session)" at debug
// level. When the worker ends without answering (its engine could not be
// made; it has logged why) the error is "receiving on an empty and
// disconnected channel"; when its thread cannot be started, the system's
// text.
[[nodiscard]] std::expected<std::unique_ptr<PreviewWorker>, std::string> spawn_preview_worker(
    engine::EngineConfig config, workers::WorkerContext ctx);

}  // namespace tarvane::shell
