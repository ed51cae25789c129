// The reading of a project's files that follows its open.

#include "workers/opened_media_check.hpp"

#include <utility>

#include "tarvane/support/background_hold.hpp"
#include "tarvane/support/named_thread.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

OpenedMediaCheck::~OpenedMediaCheck() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  wake_.notify_all();
  thread_.join();
}

void OpenedMediaCheck::start(std::uint64_t session, std::vector<std::filesystem::path> paths) {
  {
    std::lock_guard lock(mutex_);
    session_ = session;
    to_read_.assign(std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
    read_.clear();
    started_ = true;
  }
  if (!thread_.joinable()) {
    auto thread = support::start_named_thread("tarvane-media-check",
                                              [this](const std::stop_token& stop) { run(stop); });
    if (!thread) {
      wlog()->error("the files of the project opened are not checked: {}", thread.error());
      std::lock_guard lock(mutex_);
      to_read_.clear();
      started_ = false;
      return;
    }
    thread_ = std::move(*thread);
  }
  wake_.notify_all();
}

std::optional<std::vector<OpenedMediaCheck::Read>> OpenedMediaCheck::take(std::uint64_t session) {
  std::lock_guard lock(mutex_);
  if (!started_ || session != session_ || reading_ || !to_read_.empty()) return std::nullopt;
  started_ = false;
  return std::exchange(read_, {});
}

void OpenedMediaCheck::run(const std::stop_token& stop) {
  while (!stop.stop_requested()) {
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return !to_read_.empty(); })) return;
    }
    // Not while the opened project's first picture is awaited, nor while the
    // player plays.
    support::wait_while_background_held(stop);
    std::filesystem::path path;
    std::uint64_t session = 0;
    {
      std::lock_guard lock(mutex_);
      if (to_read_.empty()) continue;
      path = std::move(to_read_.front());
      to_read_.pop_front();
      session = session_;
      reading_ = true;
    }
    // The version before the read: a file written meanwhile is found
    // changed by the worker, which then leaves it to its check of files
    // replaced while open.
    MediaFileKey version = media_file_key(path);
    auto info = probe::probe(path);
    std::lock_guard lock(mutex_);
    reading_ = false;
    if (session == session_) read_.push_back({std::move(version), std::move(info)});
  }
}

OpenedMediaCheck& opened_media_check() {
  thread_local OpenedMediaCheck check;
  return check;
}

}  // namespace tarvane::workers
