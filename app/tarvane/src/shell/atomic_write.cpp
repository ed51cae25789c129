/*
 * Keeps the first error from write, sync, close or rename; it skips a later sync or rename, yet
 * the descriptor is still closed and the temporary file removed.
 */
#include "shell/atomic_write.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace tarvane::shell {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

// A name unique within this process and across processes (the pid).
std::filesystem::path temporary_for(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp = target;
  // Appending keeps the file in the target's folder, so the rename stays within one file system:
  // "a.x" in process 42 gives "a.x.tmp-42-0", then "a.x.tmp-42-1".
  tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  return tmp;
}

}  // namespace

std::error_code write_file_atomically(const std::filesystem::path& target,
                                      std::string_view bytes) {
  const std::filesystem::path tmp = temporary_for(target);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return last_error();
  std::error_code error;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = last_error();
      break;
    }
    // A write may take fewer bytes than asked: after 4 of 10, the next starts at offset 4 with 6
    // left.
    written += static_cast<std::size_t>(n);
  }
  // Must precede the rename, or a crash could leave the target's name on data that never reached
  // the disk.
  if (!error && ::fsync(fd) != 0) error = last_error();
  if (::close(fd) != 0 && !error) error = last_error();
  if (!error && ::rename(tmp.c_str(), target.c_str()) != 0) error = last_error();
  if (error) ::unlink(tmp.c_str());
  return error;
}

}  // namespace tarvane::shell
