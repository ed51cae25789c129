#pragma once
// The pictures that QML shows through "image://tv/...": media thumbnails
// ("thumb/<media id>?r=<n>"), filmstrip and waveform tiles
// ("strip/<kind>/<key>?r=<n>") and the product mark ("logo"). The revision in
// the URL changes whenever the picture behind the name does, which defeats
// the Image element's cache.
//
// The store is filled on the UI thread (thumbnail deliveries, tile rows) and
// read on whatever thread the QML engine loads images on, so it locks.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include <QImage>
#include <QQuickImageProvider>
#include <QString>

#include "media_workers/media_file_key.hpp"
#include "media_workers/strips.hpp"
#include "media_workers/thumbnails.hpp"

class QQmlEngine;

namespace tarvane::globals {
class EditorState;
}  // namespace tarvane::globals

namespace tarvane::shell {

inline constexpr char kImageProviderId[] = "tv";
inline constexpr char kFilmstripKind[] = "film";
inline constexpr char kWaveformKind[] = "wave";
inline constexpr char kLogoImage[] = "logo";

class ImageStore {
 public:
  // Remembers the media item's thumbnail, made from `file`, and returns its
  // URL under a fresh revision.
  QString put_thumbnail(std::uint64_t media_id, workers::MediaFileKey file,
                        std::shared_ptr<const workers::thumbnails::Thumbnail> image);
  // Forgets a deleted media item's thumbnail; an unknown id is no error.
  void drop_thumbnail(std::uint64_t media_id);
  // The URL of the media item's thumbnail when one was made from the file at
  // `path` as it is now on disk; empty otherwise (nothing made yet, or the id
  // now stands for another file).
  [[nodiscard]] QString thumbnail_url(std::uint64_t media_id,
                                      const std::filesystem::path& path) const;
  // The same for the file as `now` describes it.
  [[nodiscard]] QString thumbnail_url(std::uint64_t media_id,
                                      const workers::MediaFileKey& now) const;

  // The URL of a tile picture under `kind`/`key`; empty for a tile without
  // picture. The store holds the picture weakly: the UI thread's strip cache
  // owns it, and a tile trimmed from that cache is no longer served.
  QString strip_url(std::string_view kind, const QString& key,
                    const std::shared_ptr<const workers::strips::Picture>& picture);

  // The picture named by a provider id ("thumb/5?r=2", "strip/film/5_0?r=1");
  // a null image for an unknown or malformed name.
  [[nodiscard]] QImage image(const QString& id) const;

  void clear();

 private:
  struct Thumb {
    workers::MediaFileKey file;
    std::shared_ptr<const workers::thumbnails::Thumbnail> image;
    std::uint64_t revision = 0;
  };
  struct Strip {
    std::weak_ptr<const workers::strips::Picture> picture;
    std::uint64_t revision = 0;
  };

  mutable std::mutex mutex_;
  std::uint64_t counter_ = 0;
  std::map<std::uint64_t, Thumb> thumbs_;
  std::map<QString, Strip> strips_;  // "<kind>/<key>"
  std::size_t prune_at_ = 4096;
};

// The process's store, which the "tv" provider serves.
[[nodiscard]] ImageStore& image_store();

// Serves image_store() in Format_RGBA8888, and the product mark (scaled down
// when the element asks for a smaller size).
class TvImageProvider final : public QQuickImageProvider {
 public:
  TvImageProvider();
  QImage requestImage(const QString& id, QSize* size, const QSize& requested_size) override;
};

// Registers the provider on `engine` under "tv" (before any QML loads).
void install_image_provider(QQmlEngine& engine);

// Writes `url` into the `thumbnail` field of every row of EditorState's
// media model whose `id` is the media id in decimal; other rows, and the
// audio rows, are left as they are (they take the picture from the store at
// the next projection).
void set_media_thumbnail(globals::EditorState& editor, std::uint64_t media_id, const QString& url);

}  // namespace tarvane::shell
