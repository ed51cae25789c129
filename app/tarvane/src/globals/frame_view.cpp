// FrameView, the item that draws the preview frame letterboxed in its bounds.

#include "globals/frame_view.hpp"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <algorithm>

#include "globals/preview_state.hpp"

namespace tarvane::globals {

QRectF letterbox_rect(QSizeF image, const QRectF& bounds) {
  if (image.isEmpty() || bounds.isEmpty()) return {};
  const double s = std::min(bounds.width() / image.width(), bounds.height() / image.height());
  const QSizeF size = image * s;
  return {bounds.x() + (bounds.width() - size.width()) / 2.0,
          bounds.y() + (bounds.height() - size.height()) / 2.0, size.width(), size.height()};
}

FrameView::FrameView(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents, true);
  // The frame image is not a QML type, so the view follows the global itself.
  if (PreviewState* preview = QmlInstance<PreviewState>::current) {
    set_frame(preview->frame());
    connect(preview, &PreviewState::frameChanged, this, [this, preview] { set_frame(preview->frame()); });
  }
}

void FrameView::set_frame(const QImage& frame) {
  // No pixel comparison: a new frame is always worth drawing, and comparing
  // two frames costs as much as uploading one.
  if (frame.isNull() && frame_.isNull()) return;
  frame_ = frame;
  texture_stale_ = true;
  update();
}

void FrameView::geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) {
  QQuickItem::geometryChange(new_geometry, old_geometry);
  if (new_geometry.size() != old_geometry.size()) update();
}

QSGNode* FrameView::updatePaintNode(QSGNode* old_node, UpdatePaintNodeData* /*data*/) {
  auto* node = static_cast<QSGSimpleTextureNode*>(old_node);
  const QRectF target = letterbox_rect(QSizeF(frame_.size()), boundingRect());
  if (frame_.isNull() || target.isEmpty() || window() == nullptr) {
    delete node;
    texture_stale_ = true;
    return nullptr;
  }
  if (node == nullptr) {
    node = new QSGSimpleTextureNode();
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Linear);
    texture_stale_ = true;
  }
  if (texture_stale_) {
    // The node owns its texture and frees the previous one when it is replaced.
    QSGTexture* texture = window()->createTextureFromImage(frame_);
    if (texture == nullptr) {
      delete node;
      return nullptr;
    }
    node->setTexture(texture);
    texture_stale_ = false;
  }
  node->setRect(target);
  return node;
}

}  // namespace tarvane::globals
