#pragma once
// Whether the files of a project just opened or restored are still those it
// recorded. A file replaced while the project was closed (a shorter take, a
// sync tool's copy) plays and exports as it is now, and what the project
// holds of it (its length, size, rate) is another file's: it is followed as
// a file replaced while the project is open is (handle_check_changed_media).
// Reading every file would hold up the open (a project may name hundreds),
// so they are read on a thread of their own, which waits while background
// work is held (until the opened project's first picture, while playing);
// the worker takes what it found at its next check of the pool's files, once
// every file of the project has been read, so one notice tells of them all.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "media_workers/media_file_key.hpp"
#include "tarvane/probe/probe.hpp"

namespace tarvane::workers {

class OpenedMediaCheck {
 public:
  // What the thread found of one file: the version it read, and what it holds.
  struct Read {
    MediaFileKey version;
    std::expected<probe::MediaInfo, probe::ProbeError> info;
  };

  OpenedMediaCheck() = default;
  // Stops the thread, once the file it is reading is read.
  ~OpenedMediaCheck();
  OpenedMediaCheck(const OpenedMediaCheck&) = delete;
  OpenedMediaCheck& operator=(const OpenedMediaCheck&) = delete;

  // Reads `paths`, the files of the project `session`, in place of what is
  // left of the check of the project before.
  void start(std::uint64_t session, std::vector<std::filesystem::path> paths);
  // Once the check of `session` has read all its files, what it found (once);
  // none before, or for another project.
  [[nodiscard]] std::optional<std::vector<Read>> take(std::uint64_t session);

 private:
  void run(const std::stop_token& stop);

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::uint64_t session_ = 0;
  std::deque<std::filesystem::path> to_read_;
  std::vector<Read> read_;
  bool reading_ = false;  // a file is being read for `session_`
  bool started_ = false;  // `session_` has a check whose findings were not taken
  std::jthread thread_;
};

// The preview worker's, kept by its thread.
[[nodiscard]] OpenedMediaCheck& opened_media_check();

}  // namespace tarvane::workers
