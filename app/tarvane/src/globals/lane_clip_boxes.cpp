// LaneClipBoxes: the narrow clips of a lane, drawn together.

#include "globals/lane_clip_boxes.hpp"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "logic/number_format.hpp"

namespace tarvane::globals {
namespace {

// The clip element's own look: its outline and trim grips, and the
// transparency of a dimmed clip.
constexpr QRgb kOutline = 0xFFEEF0F4;
constexpr float kDimmed = 0.35f;
// The width in pixels from which a drawn clip shows its corners cut.
constexpr double kCornersFrom = 4;

QColor dimmed(QColor color) {
  color = color.toRgb();
  color.setAlpha(shell::alpha_byte(kDimmed));
  return color;
}

// Collects rectangles by row (top, height) and colour in drawing order, and
// gives them back with the ones of a row and colour that touch or nearly
// touch (closer than `join`) drawn as one.
class Drawing {
 public:
  Drawing(double min_width, double join) : min_width_(min_width), join_(join) {}

  // Starts a new layer: it is drawn over every earlier one.
  void layer() { ++layer_; }

  void add(double x, double y, double width, double height, const QColor& color) {
    if (width < min_width_) {
      x -= (min_width_ - width) / 2;
      width = min_width_;
    }
    spans_[Key{layer_, y, height, color.rgba()}].push_back({x, x + width});
  }

  [[nodiscard]] std::vector<std::pair<QRectF, QColor>> rectangles() {
    std::vector<std::pair<QRectF, QColor>> out;
    for (auto& [key, spans] : spans_) {
      std::sort(spans.begin(), spans.end());
      const QColor color = QColor::fromRgba(key.color);
      const auto emit_span = [&](double left, double right) {
        out.emplace_back(QRectF(left, key.y, right - left, key.height), color);
      };
      double left = spans.front().first;
      double right = spans.front().second;
      for (const auto& [l, r] : spans) {
        if (l <= right + join_) {
          right = std::max(right, r);
        } else {
          emit_span(left, right);
          left = l;
          right = r;
        }
      }
      emit_span(left, right);
    }
    return out;
  }

 private:
  struct Key {
    int layer;
    double y;
    double height;
    QRgb color;
    bool operator<(const Key& o) const {
      return std::tie(layer, y, height, color) < std::tie(o.layer, o.y, o.height, o.color);
    }
  };
  double min_width_;
  double join_;
  int layer_ = 0;
  std::map<Key, std::vector<std::pair<double, double>>> spans_;
};

}  // namespace

LaneClipBoxes::LaneClipBoxes(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
}

void LaneClipBoxes::set_source(ClipWindowModel* source) {
  if (source == source_.data()) return;
  if (source_ != nullptr) disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  if (source != nullptr) {
    for (const auto signal :
         {&ClipWindowModel::drawn_togetherChanged, &ClipWindowModel::scroll_xChanged,
          &ClipWindowModel::viewport_widthChanged})
      connect(source, signal, this, &LaneClipBoxes::refresh);
  }
  refresh();
  emit sourceChanged();
}

void LaneClipBoxes::set_color(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  polish();
  emit colorChanged();
}

void LaneClipBoxes::set_track_enabled(bool enabled) {
  if (enabled == track_enabled_) return;
  track_enabled_ = enabled;
  polish();
  emit track_enabledChanged();
}

void LaneClipBoxes::set_selected(const QStringList& ids) {
  if (ids == selected_) return;
  selected_ = ids;
  selected_ids_.clear();
  for (const QString& id : ids) selected_ids_.insert(id.toStdString());
  polish();
  emit selectedChanged();
}

void LaneClipBoxes::set_selection_dimmed(bool dimmed) {
  if (dimmed == selection_dimmed_) return;
  selection_dimmed_ = dimmed;
  polish();
  emit selection_dimmedChanged();
}

double LaneClipBoxes::device_ratio() const {
  const QQuickWindow* w = window();
  return w != nullptr ? std::max(w->effectiveDevicePixelRatio(), 1.0) : 1.0;
}

std::vector<const ui::ClipInfo*> LaneClipBoxes::clips_in_view() const {
  if (source_ == nullptr) return {};
  const double scale = source_->rows_px_per_frame();
  if (!(scale > 0) || !std::isfinite(scale)) return {};
  // Half a pixel more on either side: a clip drawn a pixel wide reaches
  // that far past its span.
  const double first = (-source_->scroll_x() - 0.5) / scale;
  const double end = (source_->viewport_width() - source_->scroll_x() + 0.5) / scale;
  return source_->drawn_together(first, end);
}

void LaneClipBoxes::refresh() {
  const int drawn = static_cast<int>(clips_in_view().size());
  polish();
  if (drawn != count_) {
    count_ = drawn;
    emit countChanged();
  }
}

void LaneClipBoxes::updatePolish() {
  const std::vector<const ui::ClipInfo*> clips = clips_in_view();
  const double scale = source_ != nullptr ? source_->rows_px_per_frame() : 0;
  const double pixel = 1.0 / device_ratio();
  const double h = height();
  const QColor body = color_.toRgb();
  const QColor outline = QColor::fromRgba(kOutline);
  Drawing drawing(pixel, pixel / 2);
  const auto is_selected = [this](const ui::ClipInfo* clip) {
    return !selected_ids_.empty() && selected_ids_.contains(clip->id);
  };
  const auto is_dimmed = [&](const ui::ClipInfo* clip) {
    return !track_enabled_ || (selection_dimmed_ && is_selected(clip));
  };
  // An element's corners are rounded: from kCornersFrom on, a clip loses a
  // pixel at each corner, so clips that meet still show where they meet.
  for (const ui::ClipInfo* clip : clips) {
    const double x = clip->start * scale;
    const double w = clip->duration * scale;
    const QColor color = is_dimmed(clip) ? dimmed(body) : body;
    if (w < kCornersFrom) {
      drawing.add(x, 0, w, h, color);
      continue;
    }
    drawing.add(x, 1, w, h - 2, color);
    drawing.add(x + 1, 0, w - 2, 1, color);
    drawing.add(x + 1, h - 1, w - 2, 1, color);
  }
  // A selected clip's outline (a one-pixel border) and its two grips: light
  // bars 2 px wide and half the height, 2 px inside each end.
  drawing.layer();
  for (const ui::ClipInfo* clip : clips) {
    if (!is_selected(clip)) continue;
    const double x = clip->start * scale;
    const double w = std::max(clip->duration * scale, pixel);
    const QColor line = is_dimmed(clip) ? dimmed(outline) : outline;
    drawing.add(x, 0, w, 1, line);
    drawing.add(x, h - 1, w, 1, line);
    drawing.add(x, 0, std::min(1.0, w), h, line);
    drawing.add(std::max(x + w - 1, x), 0, std::min(1.0, w), h, line);
  }
  drawing.layer();
  for (const ui::ClipInfo* clip : clips) {
    if (!is_selected(clip)) continue;
    const double x = clip->start * scale;
    const double w = clip->duration * scale;
    // Cut to the clip, as the element's clipping cuts its grips.
    for (const double left : {x + 2, x + w - 4}) {
      const double from = std::max(left, x);
      const double to = std::min(left + 2, x + w);
      if (to > from) drawing.add(from, h / 4, to - from, h / 2, outline);
    }
  }
  // The view's part of the lane, painted into one picture whose pixels
  // fall on the display's: one node however many boxes (a renderer's cost
  // follows its nodes).
  const std::vector<std::pair<QRectF, QColor>> boxes = drawing.rectangles();
  const double view_left = source_ != nullptr ? -source_->scroll_x() : 0;
  const double view_width = source_ != nullptr ? source_->viewport_width() : 0;
  QImage picture;
  if (!boxes.empty() && view_width > 0 && h > 0) {
    const double ratio = device_ratio();
    picture = QImage(static_cast<int>(std::ceil(view_width * ratio)),
                     static_cast<int>(std::ceil(h * ratio)), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.translate(-view_left, 0);
    for (const auto& [rect, color] : boxes) painter.fillRect(rect, color);
  }
  picture_ = picture;
  picture_rect_ = QRectF(view_left, 0, view_width, h);
  picture_changed_ = true;
  update();
}

QString LaneClipBoxes::clip_at(double x) const {
  const double scale = source_ != nullptr ? source_->rows_px_per_frame() : 0;
  const double pixel = 1.0 / device_ratio();
  for (const ui::ClipInfo* clip : clips_in_view()) {
    // The span as drawn: at least a device pixel, around the clip's middle.
    const double width = clip->duration * scale;
    const double middle = clip->start * scale + width / 2;
    const double half = std::max(width, pixel) / 2;
    if (middle - half <= x && x < middle + half) return QString::fromStdString(clip->id);
  }
  return {};
}

void LaneClipBoxes::geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) {
  QQuickItem::geometryChange(new_geometry, old_geometry);
  if (new_geometry.height() != old_geometry.height()) polish();
}

void LaneClipBoxes::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) refresh();
}

QSGNode* LaneClipBoxes::updatePaintNode(QSGNode* old_node, UpdatePaintNodeData* /*data*/) {
  auto* node = static_cast<QSGImageNode*>(old_node);
  if (picture_.isNull() || window() == nullptr) {
    delete node;
    return nullptr;
  }
  if (node == nullptr) {
    node = window()->createImageNode();
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Nearest);
    picture_changed_ = true;
  }
  if (picture_changed_) {
    // The node frees the texture it replaces.
    QSGTexture* texture = window()->createTextureFromImage(picture_);
    if (texture == nullptr) {
      delete node;
      return nullptr;
    }
    node->setTexture(texture);
    node->setRect(picture_rect_);
    node->setSourceRect(QRectF(QPointF(0, 0), texture->textureSize()));
    picture_changed_ = false;
  }
  return node;
}

}  // namespace tarvane::globals
