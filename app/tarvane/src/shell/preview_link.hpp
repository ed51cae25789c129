#pragma once
// The shell's connection to the preview worker: the command sender that
// forwards ShellCommands onto the worker's channel, the poster that writes
// the worker's results into the globals on the UI thread, and the start of
// the worker thread itself.

#include <chrono>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "globals/globals.hpp"
#include "shell/command_sender.hpp"
#include "shell/ui_bridge.hpp"
#include "tarvane/engine/engine.hpp"
#include "tarvane/support/channel.hpp"
#include "workers/preview_command.hpp"
#include "workers/preview_worker.hpp"
#include "workers/ui_post.hpp"

namespace tarvane::shell {

// The preview command a shell command stands for.
[[nodiscard]] workers::PreviewCommand to_preview_command(ShellCommand command);

// A CommandSender onto the preview worker's channel.
class PreviewLink final : public CommandSender {
 public:
  explicit PreviewLink(support::Sender<workers::PreviewCommand> commands);
  bool send(ShellCommand command) override;
  // Round-trips a project snapshot request: the worker answers it only after
  // every command queued before it.
  bool wait_until_handled(std::chrono::milliseconds limit) override;
  // Sends a preview command as it is (for callers that speak the worker's
  // own command set). False once the link is closed or the worker is gone.
  bool send_preview(workers::PreviewCommand command) override;
  // Drops the channel's sender: the worker ends once it has handled what is
  // queued. Later sends are refused.
  void close();

 private:
  std::mutex mutex_;
  support::Sender<workers::PreviewCommand> commands_;
};

// Writes the worker's posts into the globals. Made on the UI thread; post
// may be called from any thread and only queues a closure on the bridge.
class GlobalsPoster final : public workers::UiPoster {
 public:
  GlobalsPoster(UiBridgePtr bridge, globals::Globals& globals);
  [[nodiscard]] std::expected<void, std::string> post(workers::UiPost message) override;

 private:
  struct Targets;
  UiBridgePtr bridge_;
  std::shared_ptr<const Targets> targets_;
};

// A running preview worker: its sender and its thread. Closing joins the
// thread once the queued commands are handled.
class PreviewWorker {
 public:
  PreviewWorker(std::shared_ptr<PreviewLink> link, std::thread thread);
  PreviewWorker(const PreviewWorker&) = delete;
  PreviewWorker& operator=(const PreviewWorker&) = delete;
  ~PreviewWorker();
  [[nodiscard]] const std::shared_ptr<PreviewLink>& link() const { return link_; }
  void close();

 private:
  std::shared_ptr<PreviewLink> link_;
  std::thread thread_;
};

// Starts the worker thread and waits until it has built its engine with an
// empty session, then logs "preview worker spawned (empty session)" at debug
// level. When the worker ends without answering (its engine could not be
// made; it has logged why) the error is "receiving on an empty and
// disconnected channel".
[[nodiscard]] std::expected<std::unique_ptr<PreviewWorker>, std::string> spawn_preview_worker(
    engine::EngineConfig config, workers::WorkerContext ctx);

}  // namespace tarvane::shell
