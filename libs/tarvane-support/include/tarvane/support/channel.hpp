#pragma once
// Multi-producer channels between threads that own their state.
//
// A channel disconnects when every Sender (or every Receiver) is gone: a
// blocked recv() then returns nullopt, and send() returns false. Receivers
// may be copied; each message goes to exactly one of them.
//
// A bounded channel holds at most its capacity: send() waits for room, so a
// fast producer cannot run ahead of its consumer by more than that, and a
// producer waiting for room is released (send() returns false) as soon as the
// last receiver is gone.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace tarvane::support {

namespace detail {

// Something select() can wait on: every channel notifies the wakers waiting on
// it whenever a message arrives or the channel disconnects.
struct Waker {
  std::mutex mutex;
  std::condition_variable cv;
  bool woken = false;

  void wake() {
    {
      std::lock_guard lock(mutex);
      woken = true;
    }
    cv.notify_all();
  }
};

template <typename T>
struct ChannelState {
  std::mutex mutex;
  std::condition_variable cv;
  std::condition_variable room;  // senders of a bounded channel wait here
  std::deque<T> queue;
  std::size_t capacity = 0;  // 0: unbounded
  std::size_t senders = 0;
  std::size_t receivers = 0;
  std::vector<std::shared_ptr<Waker>> wakers;

  void notify_locked() {
    for (auto& w : wakers) w->wake();
  }
};

}  // namespace detail

template <typename T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {
    if (state_) {
      std::lock_guard lock(state_->mutex);
      ++state_->senders;
    }
  }
  Sender(const Sender& other) : Sender(other.state_) {}
  Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
  Sender& operator=(Sender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Sender() { reset(); }

  // Queues a message, first waiting for room in a bounded channel; false when
  // every receiver is gone (the message is dropped).
  bool send(T value) const {
    if (!state_) return false;
    {
      std::unique_lock lock(state_->mutex);
      if (state_->capacity > 0) {
        state_->room.wait(lock, [&] {
          return state_->receivers == 0 || state_->queue.size() < state_->capacity;
        });
      }
      if (state_->receivers == 0) return false;
      state_->queue.push_back(std::move(value));
      state_->notify_locked();
    }
    state_->cv.notify_one();
    return true;
  }

  explicit operator bool() const { return state_ != nullptr; }

  void reset() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      if (--state_->senders == 0) state_->notify_locked();
    }
    state_->cv.notify_all();
    state_.reset();
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T>
class Receiver {
 public:
  Receiver() = default;
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {
    if (state_) {
      std::lock_guard lock(state_->mutex);
      ++state_->receivers;
    }
  }
  Receiver(const Receiver& other) : Receiver(other.state_) {}
  Receiver(Receiver&& other) noexcept : state_(std::move(other.state_)) {}
  Receiver& operator=(Receiver other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Receiver() { reset(); }

  // Blocks for the next message; nullopt once the queue is empty and every sender is gone.
  std::optional<T> recv() const {
    std::unique_lock lock(state_->mutex);
    state_->cv.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
    return pop_locked();
  }

  // The same, but also gives up (nullopt) once `stop` is requested, even
  // while senders remain: a worker that is told to stop leaves what is queued.
  std::optional<T> recv(const std::stop_token& stop) const {
    // Taking the mutex before notifying means a waiter is either still before
    // its check of the token or already waiting, so the wake-up is not lost.
    std::stop_callback wake(stop, [state = state_.get()] {
      { std::lock_guard lock(state->mutex); }
      state->cv.notify_all();
    });
    std::unique_lock lock(state_->mutex);
    state_->cv.wait(lock, [&] {
      return stop.stop_requested() || !state_->queue.empty() || state_->senders == 0;
    });
    if (stop.stop_requested()) return std::nullopt;
    return pop_locked();
  }

  // Waits at most `timeout`; nullopt on time-out or disconnection (see disconnected()).
  template <typename Rep, typename Period>
  std::optional<T> recv_for(std::chrono::duration<Rep, Period> timeout) const {
    std::unique_lock lock(state_->mutex);
    state_->cv.wait_for(lock, timeout,
                        [&] { return !state_->queue.empty() || state_->senders == 0; });
    return pop_locked();
  }

  // Never blocks.
  std::optional<T> try_recv() const {
    std::lock_guard lock(state_->mutex);
    return pop_locked();
  }

  // True once every sender is gone and nothing is left to receive.
  bool disconnected() const {
    std::lock_guard lock(state_->mutex);
    return state_->senders == 0 && state_->queue.empty();
  }

  bool ready() const {
    std::lock_guard lock(state_->mutex);
    return !state_->queue.empty() || state_->senders == 0;
  }

  explicit operator bool() const { return state_ != nullptr; }

  void reset() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      --state_->receivers;
    }
    state_->room.notify_all();
    state_.reset();
  }

  void add_waker(const std::shared_ptr<detail::Waker>& w) const {
    std::lock_guard lock(state_->mutex);
    state_->wakers.push_back(w);
  }
  void remove_waker(const std::shared_ptr<detail::Waker>& w) const {
    std::lock_guard lock(state_->mutex);
    std::erase(state_->wakers, w);
  }

 private:
  std::optional<T> pop_locked() const {
    if (state_->queue.empty()) return std::nullopt;
    T value = std::move(state_->queue.front());
    state_->queue.pop_front();
    if (state_->capacity > 0) state_->room.notify_one();
    return value;
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto state = std::make_shared<detail::ChannelState<T>>();
  Sender<T> tx(state);
  Receiver<T> rx(state);
  return {std::move(tx), std::move(rx)};
}

// A channel that holds at most `capacity` (at least 1) messages at a time.
template <typename T>
std::pair<Sender<T>, Receiver<T>> make_bounded_channel(std::size_t capacity) {
  auto state = std::make_shared<detail::ChannelState<T>>();
  state->capacity = capacity > 0 ? capacity : 1;
  Sender<T> tx(state);
  Receiver<T> rx(state);
  return {std::move(tx), std::move(rx)};
}

// Blocks until one of the receivers has a message or is disconnected, and
// returns its position in the argument list. With a timeout, returns nullopt
// when nothing became ready in time.
template <typename... Rs>
std::optional<std::size_t> select_ready(std::optional<std::chrono::milliseconds> timeout,
                                        const Rs&... receivers) {
  auto waker = std::make_shared<detail::Waker>();
  (receivers.add_waker(waker), ...);
  auto first_ready = [&]() -> std::optional<std::size_t> {
    std::size_t index = 0;
    std::optional<std::size_t> found;
    ((found = (!found && receivers.ready()) ? std::optional<std::size_t>(index) : found, ++index),
     ...);
    return found;
  };
  std::optional<std::size_t> result;
  auto deadline = timeout ? std::chrono::steady_clock::now() + *timeout
                          : std::chrono::steady_clock::time_point::max();
  while (!(result = first_ready())) {
    std::unique_lock lock(waker->mutex);
    if (!waker->woken) {
      if (timeout) {
        if (waker->cv.wait_until(lock, deadline) == std::cv_status::timeout && !waker->woken)
          break;
      } else {
        waker->cv.wait(lock, [&] { return waker->woken; });
      }
    }
    waker->woken = false;
  }
  (receivers.remove_waker(waker), ...);
  return result;
}

}  // namespace tarvane::support
