/*
 * Runs a queue of paths through the shared cache on one background thread: warm fills the queue
 * and starts the thread, run takes a path at a time, and wait_idle sleeps until the work is done.
 * mutex_ guards queue_, asked_ and busy_, while changed_ wakes the thread for new paths and the
 * waiters for idleness.
 */
#include "index_warmer.hpp"

#include "tarvane/support/log.hpp"
#include "tarvane/support/named_thread.hpp"

namespace tarvane::engine {

IndexWarmer::IndexWarmer(std::shared_ptr<decoder::video::KeyframeIndexCache> cache) : cache_(std::move(cache)) {}

IndexWarmer::~IndexWarmer() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
}

void IndexWarmer::warm(const std::vector<std::filesystem::path>& paths) {
  {
    std::lock_guard lock(mutex_);
    for (const auto& path : paths) {
      if (asked_.insert(path).second) queue_.push_back(path);
    }
    if (queue_.empty()) return;
    if (!thread_.joinable()) {
      auto thread = support::start_named_thread("tarvane-index", [this](std::stop_token stop) { run(stop); });
      if (!thread) {
        // Each index is then built when its file is first shown.
        support::logger("tarvane_engine::engine")->warn("keyframe indexes not built ahead: {}", thread.error());
        queue_.clear();
        return;
      }
      thread_ = std::move(*thread);
    }
  }
  changed_.notify_all();
}

void IndexWarmer::wait_idle() {
  std::unique_lock lock(mutex_);
  // A path being built has already left queue_, so busy_ must be tested too.
  changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

void IndexWarmer::run(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    busy_ = false;
    changed_.notify_all();
    // The wait also gives true when a stop comes with paths still queued, so the stop is tested
    // apart to drop them.
    if (!changed_.wait(lock, stop, [&] { return !queue_.empty(); }) || stop.stop_requested()) return;
    const std::filesystem::path path = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // Built unlocked, so warm can add paths meanwhile.
    lock.unlock();
    // A failure is the decoder's to report, when the file is shown.
    (void)cache_->get(path);
    lock.lock();
  }
}

}  // namespace tarvane::engine
