#pragma once
// The shell's side of the preview worker's command channel. Handlers build
// the worker's own commands (workers::cmd) and hand them to the sender that
// start-up installs; tests read them from the other end of the channel.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "shell/worker_link.hpp"
#include "workers/preview_command.hpp"

namespace tarvane::shell {

// A command that names project items (clips, media, tracks, markers) leaves
// stamped with the project the user interface shows, unless it already
// carries the project it was asked in (one answered after a file dialog):
// the worker refuses it once another project has taken that one's place.
class CommandSender {
 public:
  // A sender to no worker: every send is refused.
  CommandSender() = default;
  explicit CommandSender(support::Sender<workers::PreviewCommand> sender)
      : link_(std::move(sender)) {}
  CommandSender(const CommandSender&) = delete;
  CommandSender& operator=(const CommandSender&) = delete;

  // Queues the command without blocking. False once the sender is closed or
  // the worker has gone; callers ignore that.
  bool send(workers::PreviewCommand command) {
    workers::ask_in(command, shown_session());
    return link_.send(std::move(command));
  }
  void close() { link_.close(); }

  // The number of the project the user interface shows
  // (EditorState.session_generation, as the worker last posted it).
  [[nodiscard]] std::uint64_t shown_session() const { return shown_session_.load(); }
  void set_shown_session(std::uint64_t session) { shown_session_.store(session); }

 private:
  WorkerLink<workers::PreviewCommand> link_;
  std::atomic<std::uint64_t> shown_session_{0};
};

using CommandSenderPtr = std::shared_ptr<CommandSender>;

// Waits, at most `limit`, until the worker has handled every command sent
// before this call (so a save or autosave in progress has reached the disk):
// it answers a project snapshot request only after them. True when it has;
// also true when there is no worker to wait for.
[[nodiscard]] bool wait_until_handled(CommandSender& sender, std::chrono::milliseconds limit);

}  // namespace tarvane::shell
