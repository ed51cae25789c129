// UiBridge: posting tasks from any thread to the UI event loop.

#include "shell/ui_bridge.hpp"

#include <QMetaObject>
#include <chrono>
#include <utility>

namespace tarvane::shell {

UiBridge::UiBridge() : queue_(std::make_shared<Queue>()) {}

void UiBridge::open(QObject* target) {
  std::lock_guard lock(queue_->mutex);
  queue_->target = target;
  queue_->closed = false;
  // Tasks left from an earlier loop are taken by this one.
  queue_->turn_posted = false;
  if (!queue_->tasks.empty()) (void)post_turn(queue_);
}

void UiBridge::close() {
  std::lock_guard lock(queue_->mutex);
  queue_->target = nullptr;
  queue_->closed = true;
}

bool UiBridge::closed() const {
  std::lock_guard lock(queue_->mutex);
  return queue_->closed;
}

std::string UiBridge::post(std::function<void()> task) {
  std::lock_guard lock(queue_->mutex);
  if (queue_->closed) return "the event loop has already ended";
  if (queue_->target == nullptr) return "there is no event loop";
  queue_->tasks.push_back(std::move(task));
  if (!post_turn(queue_)) {
    queue_->tasks.pop_back();
    return "the event loop refused the task";
  }
  return {};
}

bool UiBridge::post_turn(const std::shared_ptr<Queue>& queue) {
  if (queue->turn_posted) return true;
  if (queue->target == nullptr) return false;
  const bool queued = QMetaObject::invokeMethod(
      queue->target, [queue] { take_turn(queue); }, Qt::QueuedConnection);
  queue->turn_posted = queued;
  return queued;
}

void UiBridge::take_turn(const std::shared_ptr<Queue>& queue) {
  std::size_t waiting = 0;
  {
    std::lock_guard lock(queue->mutex);
    // A post from here on asks for another turn: a task that runs a loop of
    // its own (a modal question) has the tasks after it taken there.
    queue->turn_posted = false;
    waiting = queue->tasks.size();
  }
  std::chrono::steady_clock::time_point late_until{};
  for (std::size_t taken = 0;; ++taken) {
    std::function<void()> task;
    {
      std::lock_guard lock(queue->mutex);
      if (queue->tasks.empty()) return;
      if (taken == waiting) late_until = std::chrono::steady_clock::now() + kLateTasksBudget;
      if (taken >= waiting && std::chrono::steady_clock::now() >= late_until) {
        // The rest in a later turn, after what else the loop has to do.
        (void)post_turn(queue);
        return;
      }
      task = std::move(queue->tasks.front());
      queue->tasks.pop_front();
    }
    task();
  }
}

}  // namespace tarvane::shell
