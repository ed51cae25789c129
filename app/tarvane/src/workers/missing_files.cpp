// The pool files held missing until they are found whole again.

#include "workers/missing_files.hpp"

#include <system_error>

#include "tarvane/probe/file_refusal.hpp"

namespace tarvane::workers {

namespace {

bool found(const std::filesystem::path& path) {
  std::error_code ec;
  (void)std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(path, ec);
}

}  // namespace

bool MissingFiles::missing(const std::filesystem::path& path) {
  if (found(path)) return held_.contains(path);
  held_.try_emplace(path);
  return true;
}

void MissingFiles::keep_only(const std::set<std::filesystem::path>& paths) {
  std::erase_if(held_, [&](const auto& entry) { return !paths.contains(entry.first); });
}

bool MissingFiles::settled(const std::filesystem::path& path) {
  const auto at = held_.find(path);
  if (at == held_.end()) return false;
  Seen& seen = at->second;
  // A file that cannot be read yet (no permission, empty, not a plain file)
  // counts as not there: a change of its permissions alone leaves its size
  // and time as they were, and it is to be looked at again all the same.
  std::optional<MediaFileKey> now;
  if (!probe::file_refusal(probe::file_facts(path))) {
    // A time of 0: its size or time could not be read.
    if (MediaFileKey key = media_file_key(path); key.mtime_ns != 0) now = std::move(key);
  }
  if (now != seen.file) {
    seen = Seen{std::move(now), false};
    return false;
  }
  if (!seen.file || seen.tried) return false;
  seen.tried = true;
  return true;
}

void MissingFiles::take_back(const std::filesystem::path& path) { held_.erase(path); }

MissingFiles& missing_files() {
  thread_local MissingFiles files;
  return files;
}

}  // namespace tarvane::workers
