#pragma once
// Splits one piece of work over a few threads that stay alive between calls:
// `run` hands out the indices 0..count-1 to the pool's workers and the calling
// thread, and returns when every one has been done. Used for image work
// divided into bands of rows, where starting threads per image would cost
// more than the work saves.
//
// One caller at a time; the pool's threads are joined when it is destroyed.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvane::support {

class ParallelFor {
 public:
  // `threads` in total, the calling thread included (at least 1); fewer when
  // the system refuses more. `name` names the workers.
  ParallelFor(std::size_t threads, const char* name);
  ~ParallelFor();
  ParallelFor(const ParallelFor&) = delete;
  ParallelFor& operator=(const ParallelFor&) = delete;

  // Calls `task(i)` once for every i in [0, count); tasks run in any order and
  // at the same time. Returns when all have returned.
  void run(std::size_t count, const std::function<void(std::size_t)>& task);

  [[nodiscard]] std::size_t threads() const { return workers_.size() + 1; }

  // A thread count for image work: the cores this process may run on, at most 8.
  [[nodiscard]] static std::size_t default_threads();

 private:
  // Takes part in every job after the one numbered `seen`: the pool's
  // number when the thread was made, so that a thread the system starts
  // only after the first `run` began still helps with that job.
  void work(std::size_t seen);
  // Runs tasks of the current job until none is left; the lock is held on entry and exit.
  void drain(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable wake_;  // workers: a job arrived or the pool ends
  std::condition_variable done_;  // caller: the job's last task finished
  const std::function<void(std::size_t)>* task_ = nullptr;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  std::size_t running_ = 0;
  std::size_t generation_ = 0;
  bool stopping_ = false;
  std::vector<std::jthread> workers_;
};

}  // namespace tarvane::support
