#pragma once
// The item that shows the preview frame: it follows PreviewState.frame of the
// installed globals (C++ code may also hand it an image with set_frame). It draws the image as one texture, scaled to the
// largest rectangle of the image's aspect ratio that fits the item and centred
// in it; the bars beside or above it are left undrawn, so whatever lies behind
// the item shows there. A null image draws nothing.

#include <QImage>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqml.h>

namespace tarvane::globals {

// The largest rectangle of `image`'s aspect ratio inside `bounds`, centred;
// empty when either has no area.
[[nodiscard]] QRectF letterbox_rect(QSizeF image, const QRectF& bounds);

class FrameView : public QQuickItem {
  Q_OBJECT

 public:
  explicit FrameView(QQuickItem* parent = nullptr);

  [[nodiscard]] QImage frame() const { return frame_; }
  // Shares the image (QImage is implicitly shared): no pixels are copied
  // here; the texture upload happens at the next sync of the scene graph.
  void set_frame(const QImage& frame);

 protected:
  QSGNode* updatePaintNode(QSGNode* old_node, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) override;

 private:
  QImage frame_;
  // Set when frame_ changed since the last upload.
  bool texture_stale_ = true;
};

}  // namespace tarvane::globals
