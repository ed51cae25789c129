// The lock file beside an open project.

#include "workers/project_file_lock.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "tarvane/support/atomic_write.hpp"

namespace tarvane::workers {

namespace {

std::string this_host() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

ProjectLockHolder this_editor() { return {static_cast<long>(::getpid()), this_host()}; }

// The lock file held (flock) while this editor reads it and writes it back,
// so that two editors taking or letting go of a project at the same moment
// do not each write what they read and lose the other's line. The file is
// replaced by a rename and removed by its last holder, so a file that stopped
// being the lock while this editor waited for it is let go and the new one
// held. Where the file cannot be held (a file system without locks, a lock
// this user may not read) the change goes ahead unheld, as it would anyway.
class LockFileChange {
  // Whether `lock` still names the file open as `fd`.
  static bool names(const std::filesystem::path& lock, int fd) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(lock.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
  }

 public:
  // With `create`, a lock that does not exist yet is made (empty) to be held.
  LockFileChange(const std::filesystem::path& lock, bool create) {
    const int flags = O_CLOEXEC | (create ? O_CREAT : 0);
    for (;;) {
      // Open for writing where it may be: some network file systems lock
      // only files open for writing.
      int fd = ::open(lock.c_str(), O_RDWR | flags, 0666);
      if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(lock.c_str(), O_RDONLY | flags, 0666);
      if (fd < 0) return;
      int held = 0;
      while ((held = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
      }
      if (held != 0) {
        ::close(fd);
        return;
      }
      if (names(lock, fd)) {
        fd_ = fd;
        return;
      }
      ::close(fd);
    }
  }
  ~LockFileChange() {
    if (fd_ >= 0) ::close(fd_);
  }
  LockFileChange(const LockFileChange&) = delete;
  LockFileChange& operator=(const LockFileChange&) = delete;

 private:
  int fd_ = -1;
};

// The lock's holders as written, one a line; lines that name no holder are
// passed over. Nothing for no lock or one unreadable.
std::vector<ProjectLockHolder> read_holders(const std::filesystem::path& lock) {
  std::vector<ProjectLockHolder> holders;
  std::ifstream in(lock);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    ProjectLockHolder holder;
    if (!(words >> holder.pid) || holder.pid <= 0) continue;
    words >> holder.host;
    holders.push_back(std::move(holder));
  }
  return holders;
}

bool is_this_process(const ProjectLockHolder& holder) {
  return holder.pid == static_cast<long>(::getpid()) && holder.host == this_host();
}

// A process of another host cannot be asked whether it runs: it counts as live.
bool is_live(const ProjectLockHolder& holder) {
  if (holder.host != this_host()) return true;
  if (holder.pid > INT_MAX) return false;
  return ::kill(static_cast<pid_t>(holder.pid), 0) == 0 || errno == EPERM;
}

// The live editors other than this one that the lock names.
std::vector<ProjectLockHolder> other_live_holders(const std::filesystem::path& lock) {
  std::vector<ProjectLockHolder> holders = read_holders(lock);
  std::erase_if(holders,
                [](const ProjectLockHolder& h) { return is_this_process(h) || !is_live(h); });
  return holders;
}

std::string lock_text(const std::vector<ProjectLockHolder>& holders) {
  std::string text;
  for (const ProjectLockHolder& h : holders) text += fmt::format("{} {}\n", h.pid, h.host);
  return text;
}

}  // namespace

std::filesystem::path project_lock_path(const std::filesystem::path& project) {
  return project.parent_path() / ("." + project.filename().string() + ".lock");
}

std::optional<ProjectLockHolder> project_held_elsewhere(const std::filesystem::path& project) {
  std::vector<ProjectLockHolder> holders = other_live_holders(project_lock_path(project));
  if (holders.empty()) return std::nullopt;
  return std::move(holders.front());
}

std::optional<ProjectLock> ProjectLock::take(const std::filesystem::path& project) {
  const std::filesystem::path lock = project_lock_path(project);
  const LockFileChange change(lock, true);
  std::vector<ProjectLockHolder> holders = other_live_holders(lock);
  holders.push_back(this_editor());
  if (!support::write_file_atomically(lock, lock_text(holders))) {
    // The empty file made to be held names no one: it goes again.
    std::error_code ignored;
    if (std::filesystem::file_size(lock, ignored) == 0) std::filesystem::remove(lock, ignored);
    return std::nullopt;
  }
  return ProjectLock(project);
}

ProjectLock::ProjectLock(ProjectLock&& other) noexcept
    : project_(std::exchange(other.project_, {})) {}

ProjectLock& ProjectLock::operator=(ProjectLock&& other) noexcept {
  if (this != &other) {
    release();
    project_ = std::exchange(other.project_, {});
  }
  return *this;
}

ProjectLock::~ProjectLock() { release(); }

void ProjectLock::release() {
  if (project_.empty()) return;
  const std::filesystem::path lock = project_lock_path(project_);
  project_.clear();
  const LockFileChange change(lock, false);
  const std::vector<ProjectLockHolder> written = read_holders(lock);
  // A lock that no longer names this editor (removed, or written anew by
  // another after it had gone) is the other's to keep.
  if (std::ranges::none_of(written, is_this_process)) return;
  const std::vector<ProjectLockHolder> others = other_live_holders(lock);
  if (others.empty()) {
    std::error_code ignored;
    std::filesystem::remove(lock, ignored);
  } else {
    (void)support::write_file_atomically(lock, lock_text(others));
  }
}

}  // namespace tarvane::workers
