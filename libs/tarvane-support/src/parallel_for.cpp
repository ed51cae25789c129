#include "tarvane/support/parallel_for.hpp"

#include <algorithm>
#include <string>

#include "tarvane/support/log.hpp"
#include "tarvane/support/named_thread.hpp"
#include "tarvane/support/usable_cores.hpp"

namespace tarvane::support {

ParallelFor::ParallelFor(std::size_t threads, const char* name) {
  for (std::size_t i = 1; i < threads; ++i) {
    auto worker = start_named_thread(name, [this] { work(0); });
    if (!worker) {
      // The work is shared among the threads there are, the caller included.
      logger("tarvane_support::thread")->warn("{} runs with {} threads: {}", name, i, worker.error());
      break;
    }
    workers_.push_back(std::move(*worker));
  }
}

ParallelFor::~ParallelFor() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

std::size_t ParallelFor::default_threads() {
  // Of the process's cores, not the machine's: on a few, a thread for each of
  // the machine's cores would only take turns with the encoder's and
  // decoder's threads, every wake a switch that evicts their caches, no band
  // done sooner.
  return std::min<std::size_t>(usable_cores(), 8);
}

void ParallelFor::drain(std::unique_lock<std::mutex>& lock) {
  while (task_ != nullptr && next_ < count_) {
    const std::size_t i = next_++;
    ++running_;
    const auto* task = task_;
    lock.unlock();
    (*task)(i);
    lock.lock();
    --running_;
    if (next_ >= count_ && running_ == 0) done_.notify_all();
  }
}

void ParallelFor::work(std::size_t seen) {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    drain(lock);
  }
}

void ParallelFor::run(std::size_t count, const std::function<void(std::size_t)>& task) {
  if (count == 0) return;
  if (workers_.empty() || count == 1) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  std::unique_lock lock(mutex_);
  task_ = &task;
  count_ = count;
  next_ = 0;
  ++generation_;
  wake_.notify_all();
  drain(lock);
  done_.wait(lock, [&] { return next_ >= count_ && running_ == 0; });
  task_ = nullptr;
}

}  // namespace tarvane::support
