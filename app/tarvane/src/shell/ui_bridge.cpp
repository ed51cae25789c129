// UiBridge: posting tasks from any thread to the UI event loop.

#include "shell/ui_bridge.hpp"

#include <QMetaObject>

namespace tarvane::shell {

void UiBridge::open(QObject* target) {
  std::lock_guard lock(mutex_);
  target_ = target;
  closed_ = false;
}

void UiBridge::close() {
  std::lock_guard lock(mutex_);
  target_ = nullptr;
  closed_ = true;
}

bool UiBridge::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::string UiBridge::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (closed_) return "the event loop has already ended";
  if (target_ == nullptr) return "there is no event loop";
  const bool queued =
      QMetaObject::invokeMethod(target_, std::move(task), Qt::QueuedConnection);
  return queued ? std::string() : std::string("the event loop refused the task");
}

}  // namespace tarvane::shell
