#pragma once
// Asks the thumbnail worker for a media item's thumbnail once per file. The
// preview worker asks after an import, an open or a relink; the user
// interface asks for every media row that a new projection shows without a
// thumbnail (after an undo or a redo that brings a media item back, say).
// Whichever asks first sends the request; the other finds it asked. Safe to
// use from any thread.

#include <cstdint>
#include <mutex>
#include <set>
#include <utility>

#include "media_workers/media_file_key.hpp"
#include "media_workers/thumbnails.hpp"
#include "tarvane/support/channel.hpp"

namespace tarvane::workers::thumbnails {

class ThumbnailRequests {
 public:
  explicit ThumbnailRequests(support::Sender<ThumbnailRequest> sender)
      : sender_(std::move(sender)) {}

  // Sends `request` unless one for the same media id and the same file (as
  // it is on disk now) was sent before; true when it was sent now.
  bool ask(ThumbnailRequest request);
  // Forgets the requests of `media_id`, whose thumbnail was dropped: the next
  // ask for it sends again.
  void forget(std::uint64_t media_id);
  // Lets go of the worker's channel; later asks send nothing.
  void close();

 private:
  std::mutex mutex_;
  support::Sender<ThumbnailRequest> sender_;
  std::set<std::pair<std::uint64_t, MediaFileKey>> asked_;
};

}  // namespace tarvane::workers::thumbnails
