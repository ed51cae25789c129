#pragma once
// The pictures that QML shows through "image://tv/...": media thumbnails
// ("thumb/<n>"), filmstrip and waveform tiles ("strip/<kind>/<key>?r=<n>")
// and the product mark ("logo"). The number in a thumbnail's URL and the
// revision of a tile's change whenever the picture behind the name does,
// which defeats the Image element's cache.
//
// Thumbnails are kept by the file they were made from (its path, size and
// time), never by media id: ids restart in every project and survive a
// relink, so a project opened again, or a relinked media item, shows the
// picture of its own file.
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
  // Remembers the thumbnail made from `file` (in place of an older one of
  // the same path) and returns its URL.
  QString put_thumbnail(const workers::MediaFileKey& file,
                        std::shared_ptr<const workers::thumbnails::Thumbnail> image);
  // Forgets the thumbnail of the file at `path`; an unknown path is no error.
  void drop_thumbnail(const std::filesystem::path& path);
  // The URL of the thumbnail made from exactly the file `now` describes, or
  // from the file at `path` as it is now on disk; empty when none was made
  // from it (nothing made yet, or the file has changed since).
  [[nodiscard]] QString thumbnail_url(const workers::MediaFileKey& now) const;
  [[nodiscard]] QString thumbnail_url(const std::filesystem::path& path) const;

  // The URL of a tile picture under `kind`/`key`; empty for a tile without
  // picture. The store holds the picture weakly: the UI thread's strip cache
  // owns it, and a tile trimmed from that cache is no longer served.
  QString strip_url(std::string_view kind, const QString& key,
                    const std::shared_ptr<const workers::strips::Picture>& picture);

  // The picture named by a provider id ("thumb/5", "strip/film/5_0?r=1");
  // a null image for an unknown or malformed name.
  [[nodiscard]] QImage image(const QString& id) const;

  void clear();

 private:
  struct Thumb {
    workers::MediaFileKey file;
    std::shared_ptr<const workers::thumbnails::Thumbnail> image;
    std::uint64_t number = 0;  // in its URL
  };
  struct Strip {
    std::weak_ptr<const workers::strips::Picture> picture;
    std::uint64_t revision = 0;
  };

  mutable std::mutex mutex_;
  std::uint64_t counter_ = 0;
  std::map<std::filesystem::path, Thumb> thumbs_;       // by the file's path
  std::map<std::uint64_t, std::filesystem::path> numbered_;  // URL number -> path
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
// media models (the Media tab's and the Audio tab's) whose path is the
// file's; the other rows are left as they are.
void set_media_thumbnail(globals::EditorState& editor, const std::filesystem::path& file, const QString& url);

}  // namespace tarvane::shell
