#pragma once
// The lock file beside an open project (".promo.tarvane.lock"), which tells
// other running editors, of any user on this machine, that the project is
// open here. It holds the holder's process id and host name; a lock whose
// process has ended (an editor that crashed) is stale and taken over without
// a word. The lock only warns: an editor may open a held project anyway.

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

// This editor's lock on a project: written when the project is free or its
// lock stale, left alone while another live editor holds it. Removed when
// released, if it is still this editor's.
class ProjectLock {
 public:
  // Nothing when another editor holds the project or the lock cannot be
  // written (a read-only folder: the project still opens).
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
