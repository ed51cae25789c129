#pragma once
// A command sender that records what the handlers send, standing in for the
// preview worker.

#include <vector>

#include "shell/command_sender.hpp"

namespace tarvane::shell::testing {

class RecordingSender final : public CommandSender {
 public:
  bool send(ShellCommand command) override {
    sent.push_back(std::move(command));
    return true;
  }
  bool send_preview(workers::PreviewCommand command) override {
    previews.push_back(std::move(command));
    return true;
  }
  bool wait_until_handled(std::chrono::milliseconds) override { return true; }

  std::vector<ShellCommand> sent;
  std::vector<workers::PreviewCommand> previews;
};

}  // namespace tarvane::shell::testing
