#pragma once
// The shell's side of the preview worker's command channel. Handlers build
// the worker's own commands (workers::cmd) and hand them to the sender that
// start-up installs; tests read them from the other end of the channel.

#include <chrono>
#include <memory>

#include "shell/worker_link.hpp"
#include "workers/preview_command.hpp"

namespace tarvane::shell {

using CommandSender = WorkerLink<workers::PreviewCommand>;
using CommandSenderPtr = std::shared_ptr<CommandSender>;

// Waits, at most `limit`, until the worker has handled every command sent
// before this call (so a save or autosave in progress has reached the disk):
// it answers a project snapshot request only after them. True when it has;
// also true when there is no worker to wait for.
[[nodiscard]] bool wait_until_handled(CommandSender& sender, std::chrono::milliseconds limit);

}  // namespace tarvane::shell
