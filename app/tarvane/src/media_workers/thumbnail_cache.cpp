// The UI thread's cache of the thumbnail worker's pictures, and what the
// other threads ask of it.

#include <algorithm>
#include <utility>

#include "media_workers/thumbnails.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::workers::thumbnails {

// Keeps thumbnails by file for the thread that shows them, and chooses which kind a media item
// needs. Inserting also records the file under its media id, so that evicting the id can find
// every picture delivered for it. Lookups go by file alone and give null on a miss.
ThumbnailKind kind_for(bool is_image, std::uint32_t width, bool has_audio) {
  if (is_image) return ThumbnailKind::Image;
  if (width == 0 && has_audio) return ThumbnailKind::Audio;
  return ThumbnailKind::Video;
}

void evict(ThumbnailSink& sink, std::uint64_t media_id) {
  if (auto ok = sink.evict(media_id); !ok) {
    support::logger(kLogTarget)
        ->error("failed to evict thumbnail on delete: {} media_id={}", ok.error(), media_id);
  }
}

ThumbnailCache::Image ThumbnailCache::insert(ThumbnailDelivery delivery) {
  auto image = std::make_shared<const Thumbnail>(std::move(delivery.image));
  // A newer picture replaces the one for the same file, while holders of the old pointer keep
  // their picture alive.
  by_file_[delivery.file] = image;
  auto& files = files_of_media_[delivery.media_id];
  // A file delivered again is listed only once, so the list does not grow with repeated
  // deliveries.
  if (std::find(files.begin(), files.end(), delivery.file) == files.end())
    files.push_back(delivery.file);
  return image;
}

ThumbnailCache::Image ThumbnailCache::lookup(const MediaFileKey& file) const {
  auto it = by_file_.find(file);
  return it == by_file_.end() ? nullptr : it->second;
}

ThumbnailCache::Image ThumbnailCache::lookup_path(const std::filesystem::path& path) const {
  return lookup(media_file_key(path));
}

void ThumbnailCache::evict(std::uint64_t media_id) {
  auto it = files_of_media_.find(media_id);
  if (it == files_of_media_.end()) return;
  for (const auto& file : it->second) by_file_.erase(file);
  files_of_media_.erase(it);
}

ThumbnailCache& thread_cache() {
  // Each thread has its own cache, so a picture inserted on one thread is not found from another.
  thread_local ThumbnailCache cache;
  return cache;
}

}  // namespace tarvane::workers::thumbnails
