/*
 * Replaces a file as a whole: the bytes go to a new sibling file, are synced to disk, and a rename
 * then puts that file over the target. A reader therefore sees the old contents or the new, never
 * a part. Once the temporary exists, each failing step goes through one helper that removes it and
 * reports the step.
 */
#include "tarvane/support/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tarvane/support/temporary_files.hpp"

namespace tarvane::support {
namespace {

// Takes the error number as an argument because the unlink may overwrite errno.
std::unexpected<AtomicWriteError> failure(AtomicWriteError::Step step, int err,
                                          const std::filesystem::path& temporary) {
  ::unlink(temporary.c_str());
  return std::unexpected(AtomicWriteError{step, {err, std::generic_category()}, temporary});
}

}  // namespace

std::expected<void, AtomicWriteError> write_file_atomically(
    const std::filesystem::path& requested, std::string_view bytes,
    std::optional<std::filesystem::perms> mode) {
  using Step = AtomicWriteError::Step;
  std::filesystem::path target = requested;
  std::error_code link_error;
  // Renaming over a symlink would replace the link itself, so the file it leads to becomes the
  // target.
  if (std::filesystem::is_symlink(requested, link_error)) {
    auto resolved = std::filesystem::weakly_canonical(requested, link_error);
    if (!link_error) target = std::move(resolved);
  }
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // The same rule as opening the file for writing: effective ids, so root
  // may, and a read-only file system refuses everyone.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM || errno == EROFS)) {
    // A rename needs no write permission on the file it replaces, so a read-only target is refused
    // here. A missing target (ENOENT) passes and is created.
    return std::unexpected(AtomicWriteError{Step::Access, {errno, std::generic_category()}, {}});
  }
  const std::filesystem::path temporary = sibling_temporary(target);
  // A file of a given mode is created as the owner's alone, so no other user
  // can open it before it has that mode.
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? 0600 : 0666);
  if (fd < 0) {
    return std::unexpected(
        AtomicWriteError{Step::Create, {errno, std::generic_category()}, temporary});
  }
  struct stat st {};
  if (mode) {
    // Unlike the mode given to open, this one is not cut by the umask.
    if (::fchmod(fd, static_cast<mode_t>(*mode) & 07777) != 0) {
      const int err = errno;
      ::close(fd);
      return failure(Step::Create, err, temporary);
    }
  } else if (::stat(target.c_str(), &st) == 0) {
    (void)::fchmod(fd, st.st_mode & 07777);
  }
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so EIO stands in.
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      return failure(Step::Write, err, temporary);
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return failure(Step::Sync, err, temporary);
  }
  if (::close(fd) != 0) return failure(Step::Close, errno, temporary);
  if (::rename(temporary.c_str(), target.c_str()) != 0)
    return failure(Step::Rename, errno, temporary);
  // Syncing the folder makes the rename itself last through a power cut. The new file is already
  // in place, so a failure here is not reported.
  if (const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

}  // namespace tarvane::support
