// The kind of thumbnail a media item gets, and the eviction of a deleted
// item's picture.

#include "media_workers/thumbnails.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::workers::thumbnails {

ThumbnailKind kind_for(bool is_image, std::uint32_t width, bool has_audio) {
  if (is_image) return ThumbnailKind::Image;
  if (width == 0 && has_audio) return ThumbnailKind::Audio;
  return ThumbnailKind::Video;
}

void evict(ThumbnailSink& sink, const std::filesystem::path& path) {
  if (auto ok = sink.evict(path); !ok) {
    support::logger(kLogTarget)->error("failed to evict thumbnail on delete: {} path={}", ok.error(), path.string());
  }
}

}  // namespace tarvane::workers::thumbnails
