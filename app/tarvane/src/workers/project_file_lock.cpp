// The lock file beside an open project.

#include "workers/project_file_lock.hpp"

#include <fmt/format.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <utility>

#include "tarvane/support/atomic_write.hpp"

namespace tarvane::workers {

namespace {

std::string this_host() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// The lock's holder as written, or nothing for no lock or one unreadable.
std::optional<ProjectLockHolder> read_holder(const std::filesystem::path& lock) {
  std::ifstream in(lock);
  if (!in) return std::nullopt;
  ProjectLockHolder holder;
  if (!(in >> holder.pid) || holder.pid <= 0) return std::nullopt;
  in >> holder.host;
  return holder;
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

}  // namespace

std::filesystem::path project_lock_path(const std::filesystem::path& project) {
  return project.parent_path() / ("." + project.filename().string() + ".lock");
}

std::optional<ProjectLockHolder> project_held_elsewhere(const std::filesystem::path& project) {
  auto holder = read_holder(project_lock_path(project));
  if (!holder || is_this_process(*holder) || !is_live(*holder)) return std::nullopt;
  return holder;
}

std::optional<ProjectLock> ProjectLock::take(const std::filesystem::path& project) {
  if (project_held_elsewhere(project)) return std::nullopt;
  const std::string text = fmt::format("{} {}\n", ::getpid(), this_host());
  if (!support::write_file_atomically(project_lock_path(project), text)) return std::nullopt;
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
  // Another editor that took it over after this one's lock had gone keeps its own.
  const std::filesystem::path lock = project_lock_path(project_);
  if (auto holder = read_holder(lock); holder && is_this_process(*holder)) {
    std::error_code ignored;
    std::filesystem::remove(lock, ignored);
  }
  project_.clear();
}

}  // namespace tarvane::workers
