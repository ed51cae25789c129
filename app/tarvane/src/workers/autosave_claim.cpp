// A running editor's hold on an autosave slot: an exclusive lock on the file
// beside it.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "tarvane/support/atomic_write.hpp"
#include "workers/autosave.hpp"

namespace tarvane::workers::autosave {

std::filesystem::path lock_path(const std::filesystem::path& slot) {
  std::filesystem::path lock = slot;
  lock += ".lock";
  return lock;
}

std::optional<SlotClaim> SlotClaim::take(const std::filesystem::path& slot) {
  const std::filesystem::path lock = lock_path(slot);
  // The holder before deletes the lock file while it still holds it; a file
  // opened just before that is no lock any more, so the lock is taken on the
  // file that the name names once it is held. Two tries are enough unless
  // another editor claims and leaves the same slot over and over.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                          static_cast<mode_t>(support::kPrivateFileMode));
    if (fd < 0) return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return std::nullopt;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::stat(lock.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      return SlotClaim(slot, fd);
    }
    ::close(fd);
  }
  return std::nullopt;
}

SlotClaim::SlotClaim(SlotClaim&& other) noexcept
    : slot_(std::move(other.slot_)), fd_(std::exchange(other.fd_, -1)) {}

SlotClaim& SlotClaim::operator=(SlotClaim&& other) noexcept {
  if (this != &other) {
    release();
    slot_ = std::move(other.slot_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SlotClaim::~SlotClaim() { release(); }

void SlotClaim::release() {
  if (fd_ < 0) return;
  // Deleted while held, so no other claim can be on the file it deletes.
  ::unlink(lock_path(slot_).c_str());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace tarvane::workers::autosave
