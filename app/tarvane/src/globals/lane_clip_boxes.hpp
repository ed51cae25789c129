#pragma once
// The clips of a lane that are too narrow for elements of their own (those
// ClipWindowModel::drawn_together gives), drawn by one item as a clip
// element would draw them at that width: the body in the track's colour,
// translucent while dimmed, and a selected clip's outline and trim grips.
// Only the clips in the lanes' view are drawn, into one picture of the
// view's width that is one node of the scene graph, so the cost follows the
// pixels in view, not the clips. Every drawn clip is at least one device
// pixel wide, so none vanishes at a far zoom, and from 4 px on its corners
// are cut by a pixel, as the element's rounded ones are, so clips that meet
// still show where.
//
// The item lies over the lane's clip band (the lane's x, the band's y and
// height); `clip_at` names the drawn clip under a point, so the lane can
// hand a press on it to that clip.

#include <QtQml/qqml.h>

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "globals/clip_window_model.hpp"

namespace tarvane::globals {

class LaneClipBoxes : public QQuickItem {
  Q_OBJECT
  // The lane's ClipWindowModel: which clips it leaves to this item, the
  // scale and the lanes' view.
  Q_PROPERTY(
      tarvane::globals::ClipWindowModel* source READ source WRITE set_source NOTIFY sourceChanged)
  Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY colorChanged)
  Q_PROPERTY(
      bool track_enabled READ track_enabled WRITE set_track_enabled NOTIFY track_enabledChanged)
  // TimelineState.selected_clips.
  Q_PROPERTY(QStringList selected READ selected WRITE set_selected NOTIFY selectedChanged)
  // Whether the selected clips are dimmed: a move of several clips or an
  // edge trim is in progress.
  Q_PROPERTY(bool selection_dimmed READ selection_dimmed WRITE set_selection_dimmed NOTIFY
                 selection_dimmedChanged)
  // How many clips are drawn (those in the view).
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  explicit LaneClipBoxes(QQuickItem* parent = nullptr);

  [[nodiscard]] ClipWindowModel* source() const { return source_; }
  void set_source(ClipWindowModel* source);
  [[nodiscard]] QColor color() const { return color_; }
  void set_color(const QColor& color);
  [[nodiscard]] bool track_enabled() const { return track_enabled_; }
  void set_track_enabled(bool enabled);
  [[nodiscard]] QStringList selected() const { return selected_; }
  void set_selected(const QStringList& ids);
  [[nodiscard]] bool selection_dimmed() const { return selection_dimmed_; }
  void set_selection_dimmed(bool dimmed);
  [[nodiscard]] int count() const { return count_; }

  // The id of the first drawn clip whose drawn span (its own, or one device
  // pixel around its middle) holds x, in the item's coordinates; empty when
  // there is none.
  Q_INVOKABLE QString clip_at(double x) const;

 signals:
  void sourceChanged();
  void colorChanged();
  void track_enabledChanged();
  void selectedChanged();
  void selection_dimmedChanged();
  void countChanged();

 protected:
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* old_node, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  // Counts the clips to draw and asks for a drawing.
  void refresh();
  // The clips in the lanes' view.
  [[nodiscard]] std::vector<const ui::ClipInfo*> clips_in_view() const;
  [[nodiscard]] double device_ratio() const;

  QPointer<ClipWindowModel> source_;
  QColor color_ = Qt::transparent;
  bool track_enabled_ = true;
  QStringList selected_;
  std::unordered_set<std::string> selected_ids_;
  bool selection_dimmed_ = false;
  int count_ = 0;
  // The drawing, made at the polish: the view's part of the lane, and
  // where it lies in the item.
  QImage picture_;
  QRectF picture_rect_;
  bool picture_changed_ = true;
};

}  // namespace tarvane::globals
