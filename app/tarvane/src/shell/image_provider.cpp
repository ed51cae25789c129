// The "image://tv/" provider of thumbnails and filmstrip and waveform tiles.

#include "shell/image_provider.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include <QFile>
#include <QQmlEngine>

#include "globals/editor_state.hpp"
#include "globals/record_list_model.hpp"

namespace tarvane::shell {
namespace {

// Pictures enter through put_thumbnail and strip_url, which return URLs carrying a number from one
// shared counter, and leave through requestImage, which looks them up by the id in such a URL. A
// thumbnail is found in two steps, number to path and path to picture, so those two maps must
// change together; a tile is found directly by its name. The mutex covers just the map work: a
// shared pointer is taken out under the lock, and the pixels are wrapped after it is released. The
// logo bypasses the store and its lock.
constexpr QStringView kThumbPrefix = u"thumb/";
constexpr QStringView kStripPrefix = u"strip/";

// Wraps tightly packed RGBA without copying; the image keeps `owner` alive.
template <typename Pixels>
QImage wrap_rgba(std::shared_ptr<const Pixels> owner) {
  // The cast makes the product run in size_t. A 2 x 2 picture needs 16 bytes; a shorter buffer
  // yields a null image, since QImage would otherwise read past its end.
  if (!owner || owner->width == 0 || owner->height == 0 ||
      owner->rgba.size() < static_cast<std::size_t>(owner->width) * owner->height * 4) {
    return {};
  }
  // Read before `owner` is moved into `keep` below, because the move leaves `owner` null.
  const auto* data = owner->rgba.data();
  const int width = static_cast<int>(owner->width);
  const int height = static_cast<int>(owner->height);
  auto* keep = new std::shared_ptr<const Pixels>(std::move(owner));
  // QImage calls the cleanup function when the last copy sharing these pixels goes away, and that
  // releases the picture. The const data pointer makes the buffer read-only for QImage, so a write
  // to the image detaches into a copy first.
  return QImage(
      data, width, height, static_cast<qsizetype>(width) * 4, QImage::Format_RGBA8888,
      [](void* info) { delete static_cast<std::shared_ptr<const Pixels>*>(info); }, keep);
}

// The part of a provider id before its query ("strip/film/5_0?r=1" -> "strip/film/5_0").
QStringView without_query(const QString& id) {
  // The returned view points into `id`, so it is valid only as long as that string is.
  const qsizetype q = id.indexOf(u'?');
  return q < 0 ? QStringView(id) : QStringView(id).left(q);
}

std::optional<std::uint64_t> parse_number(QStringView text) {
  const std::string digits = text.toString().toStdString();
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text must be a number: "12" gives 12, while "12x", "-1" and a value too large for 64
  // bits give nullopt.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

QString thumb_url(std::uint64_t number) {
  return QStringLiteral("image://%1/thumb/%2").arg(QLatin1String(kImageProviderId)).arg(number);
}

}  // namespace

QString ImageStore::put_thumbnail(const workers::MediaFileKey& file,
                                  std::shared_ptr<const workers::thumbnails::Thumbnail> image) {
  std::lock_guard lock(mutex_);
  // Strip revisions draw on the same counter. Counting starts at 1, which leaves 0 to mark a slot
  // that was never filled.
  const std::uint64_t number = ++counter_;
  Thumb& slot = thumbs_[file.path];
  // Retires the older URL of this path. If the path had number 1 and now gets 2, "thumb/1" no
  // longer resolves and `numbered_` keeps one entry per stored thumbnail.
  if (slot.number != 0) numbered_.erase(slot.number);
  slot = Thumb{file, std::move(image), number};
  numbered_[number] = file.path;
  return thumb_url(number);
}

void ImageStore::drop_thumbnail(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  auto it = thumbs_.find(path);
  if (it == thumbs_.end()) return;
  // Must come before the erase below, which destroys the number read here.
  numbered_.erase(it->second.number);
  thumbs_.erase(it);
}

QString ImageStore::thumbnail_url(const std::filesystem::path& path) const {
  // The key is built before the other overload takes the lock, so no other thread waits on that
  // call.
  return thumbnail_url(workers::media_file_key(path));
}

QString ImageStore::thumbnail_url(const workers::MediaFileKey& now) const {
  std::lock_guard lock(mutex_);
  auto it = thumbs_.find(now.path);
  if (it == thumbs_.end() || !(it->second.file == now)) return {};
  return thumb_url(it->second.number);
}

QString ImageStore::strip_url(std::string_view kind, const QString& key,
                              const std::shared_ptr<const workers::strips::Picture>& picture) {
  // Returns before a slot is made, so a tile without picture leaves no entry behind.
  if (!picture || picture->width == 0 || picture->height == 0) return {};
  const QString name = QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size())) +
                       u'/' + key;
  std::lock_guard lock(mutex_);
  Strip& slot = strips_[name];
  // Compares ownership rather than addresses. The weak pointer keeps the old control block
  // allocated even after its picture is gone, so a new picture can't be mistaken for an expired
  // one. The same picture keeps its revision, and with it a stable URL.
  const bool same = !slot.picture.owner_before(picture) && !picture.owner_before(slot.picture) &&
                    slot.revision != 0;
  if (!same) slot = Strip{picture, ++counter_};
  const std::uint64_t revision = slot.revision;
  // Expired entries are swept out only when the map outgrows the limit, which keeps the cost per
  // call low. If a sweep leaves 3000 entries, the next one comes above 6000; if it leaves 1000,
  // the floor of 4096 applies.
  if (strips_.size() > prune_at_) {
    std::erase_if(strips_, [](const auto& entry) { return entry.second.picture.expired(); });
    prune_at_ = std::max<std::size_t>(4096, strips_.size() * 2);
  }
  return QStringLiteral("image://%1/strip/%2?r=%3")
      .arg(QLatin1String(kImageProviderId), name)
      .arg(revision);
}

QImage ImageStore::image(const QString& id) const {
  const QStringView name = without_query(id);
  if (name.startsWith(kThumbPrefix)) {
    const auto number = parse_number(name.mid(kThumbPrefix.size()));
    if (!number) return {};
    std::shared_ptr<const workers::thumbnails::Thumbnail> picture;
    {
      std::lock_guard lock(mutex_);
      auto path = numbered_.find(*number);
      if (path == numbered_.end()) return {};
      // at() finds the path because both maps are updated under the same lock in put, drop and
      // clear.
      picture = thumbs_.at(path->second).image;
    }
    return wrap_rgba(std::move(picture));
  }
  if (name.startsWith(kStripPrefix)) {
    std::shared_ptr<const workers::strips::Picture> picture;
    {
      std::lock_guard lock(mutex_);
      // The revision was cut off with the query, so a URL with an older one gets the tile's
      // current picture.
      auto it = strips_.find(name.mid(kStripPrefix.size()).toString());
      if (it == strips_.end()) return {};
      // Gives null once the tile's owner has let go of it, which wrap_rgba turns into a null
      // image.
      picture = it->second.picture.lock();
    }
    return wrap_rgba(std::move(picture));
  }
  return {};
}

// `counter_` is deliberately left running: if 7 was the last number, the next picture gets 8, so a
// URL from before the clear can't name a new picture.
void ImageStore::clear() {
  std::lock_guard lock(mutex_);
  thumbs_.clear();
  numbered_.clear();
  strips_.clear();
  prune_at_ = 4096;
}

ImageStore& image_store() {
  static ImageStore store;
  return store;
}

TvImageProvider::TvImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

namespace {

// The product mark of the start screen: its pixels as the PNG artwork at the
// size it is drawn decodes to (RGBA, 56 x 56), kept raw. Any image reader,
// even one told the format, first loads every image-format plugin there is,
// which would hold up the window's first frame.
QImage logo() {
  // Runs once, on the first call, and the outcome is kept: a failed load stays a null image for
  // the rest of the process.
  static const QImage image = [] {
    constexpr int side = 56;
    QFile file(QStringLiteral(":/tarvane/tarvane-logo.rgba"));
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    const QByteArray pixels = file.readAll();
    // 56 * 56 * 4 is 12544 bytes; any other size is refused, because the QImage below trusts the
    // buffer's length.
    if (pixels.size() != side * side * 4) return QImage();
    // This QImage merely points into `pixels`, which dies with the lambda. The conversion to
    // another format allocates its own storage, so the result may outlive it.
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), side, side, side * 4,
                  QImage::Format_RGBA8888)
        .convertToFormat(QImage::Format_ARGB32);
  }();
  return image;
}

}  // namespace

QImage TvImageProvider::requestImage(const QString& id, QSize* size, const QSize& requested_size) {
  QImage image = id == kLogoImage ? logo() : image_store().image(id);
  // Reports the full size, before any scaling; a null image reports 0 x 0.
  if (size != nullptr) *size = image.size();
  if (image.isNull()) return image;
  // A request with a zero side counts as empty and gets the full picture. Otherwise one smaller
  // side is enough: 320 x 180 asked for at 160 x 400 becomes 160 x 90. Pictures are never
  // enlarged.
  const bool smaller = requested_size.isValid() && !requested_size.isEmpty() &&
                       (requested_size.width() < image.width() ||
                        requested_size.height() < image.height());
  if (smaller) {
    // Scaling may hand back a different pixel format, hence the conversion. A logo returned
    // unscaled stays in ARGB32.
    return image.scaled(requested_size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGBA8888);
  }
  return image;
}

void install_image_provider(QQmlEngine& engine) {
  // The engine owns the provider.
  engine.addImageProvider(QLatin1String(kImageProviderId), new TvImageProvider());
}

void set_media_thumbnail(globals::EditorState& editor, const std::filesystem::path& file, const QString& url) {
  const std::string path = file.string();
  const std::string thumbnail = url.toStdString();
  for (globals::RecordListModel* model : {editor.project_models().media(), editor.project_models().audio_media()}) {
    for (int i = 0; i < model->count(); ++i) {
      auto row = model->get(i).value<globals::records::MediaRow>();
      // Rows that already show this URL are skipped, so they cause no set_row call.
      if (row.path != path || row.thumbnail == thumbnail) continue;
      row.thumbnail = thumbnail;
      // `row` is a copy, so the change reaches the model only through this call.
      model->set_row(i, QVariant::fromValue(row));
    }
  }
}

}  // namespace tarvane::shell
