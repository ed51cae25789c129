// Asking the thumbnail worker for each media file's thumbnail once.

#include "media_workers/thumbnail_requests.hpp"

namespace tarvane::workers::thumbnails {

bool ThumbnailRequests::ask(ThumbnailRequest request) {
  auto key = std::make_pair(request.media_id, media_file_key(request.path));
  std::lock_guard lock(mutex_);
  if (!sender_ || asked_.contains(key)) return false;
  if (!sender_.send(std::move(request))) return false;
  asked_.insert(std::move(key));
  return true;
}

void ThumbnailRequests::forget(std::uint64_t media_id) {
  std::lock_guard lock(mutex_);
  std::erase_if(asked_, [media_id](const auto& entry) { return entry.first == media_id; });
}

void ThumbnailRequests::close() {
  std::lock_guard lock(mutex_);
  sender_.reset();
}

}  // namespace tarvane::workers::thumbnails
