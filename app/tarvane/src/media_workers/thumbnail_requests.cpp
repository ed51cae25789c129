// Asking the thumbnail worker for each media file's thumbnail once.

#include "media_workers/thumbnail_requests.hpp"

namespace tarvane::workers::thumbnails {

bool ThumbnailRequests::ask(ThumbnailRequest request) {
  MediaFileKey key = media_file_key(request.path);
  std::lock_guard lock(mutex_);
  if (!sender_ || asked_.contains(key)) return false;
  // The key is recorded only after a successful send, so a request the channel refused can be
  // asked again.
  if (!sender_.send(std::move(request))) return false;
  asked_.insert(std::move(key));
  return true;
}

void ThumbnailRequests::forget(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  // Compares the path alone, so every key asked under that path goes, whatever else the key holds.
  std::erase_if(asked_, [&path](const MediaFileKey& file) { return file.path == path; });
}

void ThumbnailRequests::close() {
  std::lock_guard lock(mutex_);
  sender_.reset();
}

}  // namespace tarvane::workers::thumbnails
