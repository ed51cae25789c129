// The key of a media file (path, size, modification time) for the picture and peak caches.

#include "media_workers/media_file_key.hpp"

#include <chrono>
#include <system_error>

namespace tarvane::workers {

MediaFileKey media_file_key(const std::filesystem::path& path) {
  MediaFileKey key;
  key.path = path;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return key;
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return key;
  key.size = size;
  key.mtime_ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  return key;
}

}  // namespace tarvane::workers
