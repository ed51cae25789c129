#pragma once
// The tiles of a clip's filmstrip or waveform: one tile element per row of
// the strip's answer (StripState's request: rows {image, width, x} and, for
// a tile cut short, the width its picture is drawn at), made
// from `tile` and placed, sized, dimmed and filled from here rather than by
// bindings of their own. A zoom moves every tile of every strip in view, and
// a scroll or a delivery gives every strip a new answer: tiles that each
// read the answer again and set themselves through bindings held the window
// for tens of milliseconds a step on a timeline with a few dozen clips in
// view. The elements are kept through new answers: there are as many as the
// most rows answered yet, in the answer's order, the spare ones empty (no
// size, no picture), and a tile's picture is set again only when its URL
// changes.
//
// `query` holds what the strip's answer is asked from (the clip's file, in
// point, length, speed, direction and ramp, the view's scale and columns):
// a write of an equal query changes nothing. Every new projection tells a
// rippled clip's element that all its fields changed; a clip that only
// moved then neither asks for its tiles again nor lays them out again.

#include <QtQml/qqml.h>

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

namespace tarvane::globals {

class StripTiles : public QQuickItem {
  Q_OBJECT
  // The rows to show: {image (URL text, empty for none), width, x}, and
  // picture_width where the picture is drawn wider than its tile, its left
  // part shown (a clip's head tile, cut short by the next).
  Q_PROPERTY(QVariantList tiles READ tiles WRITE set_tiles NOTIFY tilesChanged)
  // What the tiles are asked from (see above); notifies only when it differs.
  Q_PROPERTY(QVariantMap query READ query WRITE set_query NOTIFY queryChanged)
  // One tile element: an item with the properties `source` (its picture's
  // URL), `fill_mode` and `picture_width` (0: the tile's width).
  Q_PROPERTY(QQmlComponent* tile READ tile WRITE set_tile NOTIFY tileChanged)
  Q_PROPERTY(double tile_height READ tile_height WRITE set_tile_height NOTIFY tile_heightChanged)
  Q_PROPERTY(
      double tile_opacity READ tile_opacity WRITE set_tile_opacity NOTIFY tile_opacityChanged)
  // The picture's fill mode (Image.FillMode).
  Q_PROPERTY(int fill_mode READ fill_mode WRITE set_fill_mode NOTIFY fill_modeChanged)

 public:
  explicit StripTiles(QQuickItem* parent = nullptr);

  [[nodiscard]] QVariantList tiles() const { return tiles_; }
  void set_tiles(const QVariantList& tiles);
  [[nodiscard]] QVariantMap query() const { return query_; }
  void set_query(const QVariantMap& query);
  [[nodiscard]] QQmlComponent* tile() const { return tile_; }
  void set_tile(QQmlComponent* tile);
  [[nodiscard]] double tile_height() const { return tile_height_; }
  void set_tile_height(double value);
  [[nodiscard]] double tile_opacity() const { return tile_opacity_; }
  void set_tile_opacity(double value);
  [[nodiscard]] int fill_mode() const { return fill_mode_; }
  void set_fill_mode(int value);

 signals:
  void tilesChanged();
  void queryChanged();
  void tileChanged();
  void tile_heightChanged();
  void tile_opacityChanged();
  void fill_modeChanged();

 protected:
  void componentComplete() override;

 private:
  struct Place {
    QPointer<QQuickItem> item;
    QString image;  // the URL shown
    double picture_width = 0;
  };
  // Makes places for every row and sets each place from its row.
  void lay_out();

  QVariantList tiles_;
  QVariantMap query_;
  QPointer<QQmlComponent> tile_;
  double tile_height_ = 0;
  double tile_opacity_ = 1;
  int fill_mode_ = 0;
  std::vector<Place> places_;
};

}  // namespace tarvane::globals
