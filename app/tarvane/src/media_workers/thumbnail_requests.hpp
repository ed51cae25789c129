#pragma once
// Asks the thumbnail worker for each media file's thumbnail once. The
// preview worker asks after an import, an open or a relink; the user
// interface asks for every media row that a new projection shows without a
// thumbnail (after an undo or a redo that brings a media item back, say).
// Whichever asks first sends the request; the other finds it asked. Safe to
// use from any thread.

#include <cstdint>
#include <mutex>
#include <set>

#include "media_workers/media_file_key.hpp"
#include "media_workers/thumbnails.hpp"
#include "tarvane/support/channel.hpp"

namespace tarvane::workers::thumbnails {

class ThumbnailRequests {
 public:
  explicit ThumbnailRequests(support::Sender<ThumbnailRequest> sender)
      : sender_(std::move(sender)) {}

  // Sends `request` unless one for the same file (as it is on disk now) was
  // sent before, whatever media id it stood for; true when it was sent now.
  bool ask(ThumbnailRequest request);
  // Forgets the requests for the file at `path`, whose thumbnail was
  // dropped: the next ask for it sends again.
  void forget(const std::filesystem::path& path);
  // Lets go of the worker's channel; later asks send nothing.
  void close();

 private:
  std::mutex mutex_;
  support::Sender<ThumbnailRequest> sender_;
  std::set<MediaFileKey> asked_;
};

}  // namespace tarvane::workers::thumbnails
