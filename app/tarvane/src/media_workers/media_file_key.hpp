#pragma once
// Which file a cached picture or peak list was made from. Media ids repeat
// across projects (every project numbers its pool from 1) and survive a
// relink, so caches that outlive a project key their entries by the file:
// its path, size and modification time. A file that changes in place gets a
// new key too.

#include <cstdint>
#include <filesystem>
#include <tuple>

namespace tarvane::workers {

struct MediaFileKey {
  std::filesystem::path path;  // empty: no file known (unregistered media)
  std::uintmax_t size = 0;
  std::int64_t mtime_ns = 0;  // 0 when the file could not be read

  friend bool operator==(const MediaFileKey&, const MediaFileKey&) = default;
  friend bool operator<(const MediaFileKey& a, const MediaFileKey& b) {
    return std::tie(a.path, a.size, a.mtime_ns) < std::tie(b.path, b.size, b.mtime_ns);
  }
};

// The key of the file at `path` as it is now. A file that cannot be read
// (missing, no permission) keeps its path with size and time 0; never fails.
[[nodiscard]] MediaFileKey media_file_key(const std::filesystem::path& path);

}  // namespace tarvane::workers
