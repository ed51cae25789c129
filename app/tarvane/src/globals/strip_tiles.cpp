// StripTiles: the tile elements of a clip's filmstrip or waveform.

#include "globals/strip_tiles.hpp"

#include <QJSValue>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

namespace tarvane::globals {
namespace {

// A row as QML hands it over: a map, or a script object.
QVariantMap row_of(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<QJSValue>())
    return value.value<QJSValue>().toVariant().toMap();
  return value.toMap();
}

}  // namespace

StripTiles::StripTiles(QQuickItem* parent) : QQuickItem(parent) {}

void StripTiles::set_tiles(const QVariantList& tiles) {
  tiles_ = tiles;
  emit tilesChanged();
  lay_out();
}

void StripTiles::set_query(const QVariantMap& query) {
  if (query == query_) return;
  query_ = query;
  emit queryChanged();
}

void StripTiles::set_tile(QQmlComponent* tile) {
  if (tile == tile_) return;
  tile_ = tile;
  emit tileChanged();
  lay_out();
}

void StripTiles::set_tile_height(double value) {
  if (value == tile_height_) return;
  tile_height_ = value;
  for (const Place& place : places_)
    if (place.item) place.item->setHeight(value);
  emit tile_heightChanged();
}

void StripTiles::set_tile_opacity(double value) {
  if (value == tile_opacity_) return;
  tile_opacity_ = value;
  for (const Place& place : places_)
    if (place.item) place.item->setOpacity(value);
  emit tile_opacityChanged();
}

void StripTiles::set_fill_mode(int value) {
  if (value == fill_mode_) return;
  fill_mode_ = value;
  for (const Place& place : places_)
    if (place.item) place.item->setProperty("fill_mode", value);
  emit fill_modeChanged();
}

void StripTiles::componentComplete() {
  QQuickItem::componentComplete();
  lay_out();
}

void StripTiles::lay_out() {
  if (!isComponentComplete() || tile_ == nullptr) return;
  const auto count = static_cast<std::size_t>(tiles_.size());
  while (places_.size() < count) {
    QQmlContext* context = tile_->creationContext();
    if (context == nullptr) context = qmlContext(this);
    QObject* made = tile_->beginCreate(context);
    auto* item = qobject_cast<QQuickItem*>(made);
    if (item == nullptr) {
      delete made;
      return;
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    item->setParentItem(this);
    tile_->completeCreate();
    // After its own initial values.
    item->setHeight(tile_height_);
    item->setOpacity(tile_opacity_);
    item->setProperty("fill_mode", fill_mode_);
    places_.push_back(Place{item, QString()});
  }
  for (std::size_t i = 0; i < places_.size(); ++i) {
    Place& place = places_[i];
    if (!place.item) continue;
    double x = 0;
    double width = 0;
    double picture_width = 0;
    QString image;
    if (i < count) {
      const QVariantMap row = row_of(tiles_.at(static_cast<qsizetype>(i)));
      x = row.value(QStringLiteral("x")).toDouble();
      width = row.value(QStringLiteral("width")).toDouble();
      picture_width = row.value(QStringLiteral("picture_width")).toDouble();
      image = row.value(QStringLiteral("image")).toString();
    }
    place.item->setX(x);
    place.item->setWidth(width);
    if (picture_width != place.picture_width) {
      place.picture_width = picture_width;
      place.item->setProperty("picture_width", picture_width);
    }
    if (image != place.image) {
      place.image = image;
      place.item->setProperty("source", QUrl(image));
    }
  }
}

}  // namespace tarvane::globals
