// The command sender: the shell's end of the preview worker's command channel.

#include "shell/command_sender.hpp"

namespace tarvane::shell {

bool wait_until_handled(CommandSender& sender, std::chrono::milliseconds limit) {
  auto [reply, answer] = support::make_channel<ai::agent::ProjectCopy>();
  // A gone worker has nothing left to write.
  if (!sender.send(workers::cmd::AgentSnapshot{std::move(reply)})) return true;
  return answer.recv_for(limit).has_value();
}

}  // namespace tarvane::shell
