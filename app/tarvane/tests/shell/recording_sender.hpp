#pragma once
// Stands in for the preview worker: hands the handlers a real command sender
// and keeps what reaches the other end of its channel.

#include <vector>

#include "shell/command_sender.hpp"

namespace tarvane::shell::testing {

class RecordingSender {
 public:
  RecordingSender() {
    auto [tx, rx] = support::make_channel<workers::PreviewCommand>();
    link = std::make_shared<CommandSender>(std::move(tx));
    inbox_ = std::move(rx);
  }

  // Every command sent so far, oldest first.
  const std::vector<workers::PreviewCommand>& sent() {
    while (auto command = inbox_.try_recv()) sent_.push_back(std::move(*command));
    return sent_;
  }

  CommandSenderPtr link;

 private:
  support::Receiver<workers::PreviewCommand> inbox_;
  std::vector<workers::PreviewCommand> sent_;
};

}  // namespace tarvane::shell::testing
