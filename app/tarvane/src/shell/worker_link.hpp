#pragma once
// What the user interface holds of a worker thread: the sending end of the
// worker's channel, shared by every handler that sends to it. Closing the
// link drops that end, so the worker ends once it has handled what is queued
// even though handlers still hold the link; their sends are refused from then
// on.

#include <mutex>
#include <utility>

#include "tarvane/support/channel.hpp"

namespace tarvane::shell {

template <class Message>
class WorkerLink {
 public:
  // A link to no worker: every send is refused.
  WorkerLink() = default;
  explicit WorkerLink(support::Sender<Message> sender) : sender_(std::move(sender)) {}
  WorkerLink(const WorkerLink&) = delete;
  WorkerLink& operator=(const WorkerLink&) = delete;

  // Queues the message without blocking. False once the link is closed or
  // the worker has gone; callers ignore that.
  bool send(Message message) {
    std::lock_guard lock(mutex_);
    return sender_.send(std::move(message));
  }

  void close() {
    std::lock_guard lock(mutex_);
    sender_.reset();
  }

 private:
  std::mutex mutex_;
  support::Sender<Message> sender_;
};

}  // namespace tarvane::shell
