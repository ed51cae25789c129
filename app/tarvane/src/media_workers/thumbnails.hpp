#pragma once
// The thumbnail worker ("tarvane-thumbs"): the small picture the media
// library shows for every media item (a video frame, a reduced still image,
// or a drawn waveform for a file that only has sound).
//
// The worker never touches the user interface: it hands each finished picture
// to a ThumbnailSink, which the shell implements by posting a closure to its
// event loop; that closure keeps the picture by its file and updates the
// media rows of that file.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "media_workers/media_file_key.hpp"
#include "tarvane/support/channel.hpp"

namespace tarvane::workers::thumbnails {

inline constexpr char kLogTarget[] = "tarvane_ui::thumbnails";

// Log words of the kind, in this order.
enum class ThumbnailKind : std::uint8_t { Video = 0, Audio = 1, Image = 2 };
[[nodiscard]] const char* kind_name(ThumbnailKind kind);

// Still image: Image; otherwise a file without picture but with sound: Audio;
// otherwise Video.
[[nodiscard]] ThumbnailKind kind_for(bool is_image, std::uint32_t width, bool has_audio);

struct ThumbnailRequest {
  std::filesystem::path path;
  std::uint64_t media_id = 0;
  ThumbnailKind kind = ThumbnailKind::Video;
};

// Tightly packed RGBA, width × height × 4 bytes, rows top to bottom.
struct Thumbnail {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

// What travels to the UI thread with each finished thumbnail: the picture and
// the file it was made from.
struct ThumbnailDelivery {
  std::uint64_t media_id = 0;
  MediaFileKey file;
  Thumbnail image;
};

// Implemented by the shell (posting to the UI event loop) and by tests.
// Called on the worker threads; must not wait for the UI thread. An error is
// the posting error's text, and the message is then dropped.
class ThumbnailSink {
 public:
  virtual ~ThumbnailSink() = default;
  [[nodiscard]] virtual std::expected<void, std::string> deliver(ThumbnailDelivery delivery) = 0;
  [[nodiscard]] virtual std::expected<void, std::string> evict(std::filesystem::path path) = 0;
};

// The drawn waveform of a sound-only file: 200 × 200, background #2a46c8,
// one bar of #a9c0ff per peak centred on the middle row.
[[nodiscard]] Thumbnail draw_waveform(std::span<const float> peaks);

// Makes one thumbnail (decoding on the calling thread); the error is the
// decoder's display text. A request on `stop` cuts a long decode short.
[[nodiscard]] std::expected<Thumbnail, std::string> make_thumbnail(
    const ThumbnailRequest& request, const std::stop_token& stop = {});

// The thread body: serves requests one at a time in arrival order until every
// sender is gone or `stop` is requested (what is still queued is then left),
// at a lowered priority (support::lower_current_thread_priority).
void run(support::Receiver<ThumbnailRequest> requests, std::shared_ptr<ThumbnailSink> sink,
         const std::stop_token& stop = {});

// Asks the UI thread to drop the thumbnail of a deleted media item's file.
void evict(ThumbnailSink& sink, const std::filesystem::path& path);

}  // namespace tarvane::workers::thumbnails
