#pragma once
// A bounded multi-producer queue with a non-blocking push, for the cache writer.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace tarvane::cache::detail {

template <typename T>
class BoundedQueue {
 public:
  enum class Push { Queued, Full, Closed };

  explicit BoundedQueue(std::size_t capacity) : capacity_(capacity) {}

  // Never waits: a full queue refuses the value (it is destroyed with the caller's copy).
  Push try_push(T&& value) {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return Push::Closed;
      if (items_.size() >= capacity_) return Push::Full;
      items_.push_back(std::move(value));
    }
    ready_.notify_one();
    return Push::Queued;
  }

  // Waits for room; false when the queue is closed.
  bool push(T&& value) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return closed_ || items_.size() < capacity_; });
    if (closed_) return false;
    items_.push_back(std::move(value));
    lock.unlock();
    ready_.notify_one();
    return true;
  }

  // Waits for the next value; nullopt once closed and drained.
  std::optional<T> pop() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return closed_ || !items_.empty(); });
    if (items_.empty()) return std::nullopt;
    T value = std::move(items_.front());
    items_.pop_front();
    lock.unlock();
    room_.notify_one();
    return value;
  }

  void close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
    room_.notify_all();
  }

  bool closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<T> items_;
  bool closed_ = false;
};

}  // namespace tarvane::cache::detail
