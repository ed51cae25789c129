#pragma once
// The lock file beside an open project (".promo.tarvane.lock"), which tells
// other running editors, of any user on this machine, that the project is
// open there. It names every editor that holds the project open, one a line
// (process id and host name), since an editor may open a held project anyway:
// the lock then stands until the last of them lets the project go. A holder
// whose process has ended (an editor that crashed) is stale and dropped
// without a word.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tarvane::workers {

struct ProjectLockHolder {
  long pid = 0;
  std::string host;
};

// ".<file name>.lock" in the project's folder.
[[nodiscard]] std::filesystem::path project_lock_path(const std::filesystem::path& project);

// The other editor that holds `project` open: a lock of a live process other
// than this one (one of another host counts as live, as it cannot be asked).
// Nothing for no lock, a stale one, one of this process, or one unreadable.
[[nodiscard]] std::optional<ProjectLockHolder> project_held_elsewhere(
    const std::filesystem::path& project);

// This editor's hold on a project's lock: this editor is added to the lock's
// holders (stale ones dropped) when the project is opened or saved, whether
// or not other editors hold it too, as the user was asked before. When
// released, this editor leaves the lock, which goes with its last live holder.
class ProjectLock {
 public:
  // Nothing when the lock cannot be written (a read-only folder: the
  // project still opens).
  [[nodiscard]] static std::optional<ProjectLock> take(const std::filesystem::path& project);
  ProjectLock(ProjectLock&& other) noexcept;
  ProjectLock& operator=(ProjectLock&& other) noexcept;
  ProjectLock(const ProjectLock&) = delete;
  ProjectLock& operator=(const ProjectLock&) = delete;
  ~ProjectLock();

  [[nodiscard]] const std::filesystem::path& project() const { return project_; }

 private:
  explicit ProjectLock(std::filesystem::path project) : project_(std::move(project)) {}
  void release();
  std::filesystem::path project_;
};

}  // namespace tarvane::workers
