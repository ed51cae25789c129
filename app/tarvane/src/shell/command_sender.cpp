#include "shell/command_sender.hpp"

#include "tarvane/support/log.hpp"

namespace tarvane::shell {
namespace {

class DetachedSender final : public CommandSender {
 public:
  bool send(ShellCommand command) override {
    tarvane::support::logger("tarvane_ui")
        ->debug("no preview worker; command {} dropped", command.index());
    return false;
  }
  bool send_preview(workers::PreviewCommand command) override {
    tarvane::support::logger("tarvane_ui")
        ->debug("no preview worker; preview command {} dropped", command.index());
    return false;
  }
  bool wait_until_handled(std::chrono::milliseconds) override { return true; }
};

}  // namespace

CommandSenderPtr make_detached_sender() { return std::make_shared<DetachedSender>(); }

}  // namespace tarvane::shell
