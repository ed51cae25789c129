#include "file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarvane::cache::detail {

bool IoFailure::disk_full() const { return err == ENOSPC || err == EDQUOT; }

IoFailure errno_failure(int err) { return IoFailure{err, std::strerror(err)}; }

std::expected<std::uint64_t, IoFailure> free_bytes(int fd) {
  struct statvfs st {};
  if (::fstatvfs(fd, &st) != 0) return std::unexpected(errno_failure(errno));
  return static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
}

std::expected<UniqueFd, IoFailure> open_regular(int dir_fd, const std::string& name, int flags,
                                                bool create) {
  int all = flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0);
  UniqueFd fd(::openat(dir_fd, name.c_str(), all, 0600));
  if (!fd) return std::unexpected(errno_failure(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(errno_failure(errno));
  if (!S_ISREG(st.st_mode)) return std::unexpected(IoFailure{0, name + " is not a regular file"});
  return fd;
}

std::expected<std::uint64_t, IoFailure> file_length(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(errno_failure(errno));
  return static_cast<std::uint64_t>(st.st_size);
}

std::expected<std::uint64_t, IoFailure> disk_usage(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(errno_failure(errno));
  const auto allocated = static_cast<std::uint64_t>(st.st_blocks) * 512;
  return std::min(allocated, static_cast<std::uint64_t>(st.st_size));
}

std::expected<void, IoFailure> read_exact(int fd, std::span<std::uint8_t> out,
                                          std::uint64_t offset) {
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(fd, out.data() + done, out.size() - done,
                        static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno_failure(errno));
    }
    if (n == 0) return std::unexpected(IoFailure{0, "unexpected end of file"});
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::expected<void, IoFailure> write_all(int fd, std::span<const std::uint8_t> data,
                                         std::uint64_t offset) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done,
                         static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno_failure(errno));
    }
    if (n == 0) return std::unexpected(IoFailure{0, "failed to write whole buffer"});
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::expected<void, IoFailure> replace_file(int dir_fd, const std::string& name,
                                            const std::string& tmp_name,
                                            std::span<const std::uint8_t> data) {
  // Only this instance writes in the locked folder, so a leftover temporary file
  // is stale and safe to remove.
  if (::unlinkat(dir_fd, tmp_name.c_str(), 0) != 0 && errno != ENOENT)
    return std::unexpected(errno_failure(errno));
  UniqueFd fd(::openat(dir_fd, tmp_name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return std::unexpected(errno_failure(errno));
  auto fail = [&](IoFailure f) -> std::expected<void, IoFailure> {
    ::unlinkat(dir_fd, tmp_name.c_str(), 0);
    return std::unexpected(std::move(f));
  };
  if (auto w = write_all(fd.get(), data, 0); !w) return fail(w.error());
  // A failed close can report a delayed write error: check it before the rename.
  if (::close(fd.release()) != 0) return fail(errno_failure(errno));
  if (::renameat(dir_fd, tmp_name.c_str(), dir_fd, name.c_str()) != 0)
    return fail(errno_failure(errno));
  return {};
}

}  // namespace tarvane::cache::detail
