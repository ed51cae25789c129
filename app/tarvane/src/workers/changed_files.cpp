// The pool files replaced or rewritten on disk since they were read.

#include "workers/changed_files.hpp"

namespace tarvane::workers {

void ChangedFiles::read(const std::filesystem::path& path) { seen_[path] = Seen{media_file_key(path), std::nullopt}; }

bool ChangedFiles::settled_change(const std::filesystem::path& path) {
  MediaFileKey now = media_file_key(path);
  // A time of 0: its size or time could not be read; nothing to compare.
  if (now.mtime_ns == 0) return false;
  const auto [at, added] = seen_.try_emplace(path, Seen{now, std::nullopt});
  if (added) return false;
  Seen& seen = at->second;
  if (now == seen.read) {
    seen.newer.reset();
    return false;
  }
  if (seen.newer != now) {
    seen.newer = std::move(now);
    return false;
  }
  seen = Seen{std::move(now), std::nullopt};
  return true;
}

ChangedFiles& changed_files() {
  thread_local ChangedFiles files;
  return files;
}

}  // namespace tarvane::workers
