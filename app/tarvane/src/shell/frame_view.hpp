#pragma once
// The item that shows a frame image (the player binds it to
// PreviewState.frame). It draws the image as one texture, scaled to the
// largest rectangle of the image's aspect ratio that fits the item and centred
// in it; the bars beside or above it are left undrawn, so whatever lies behind
// the item shows there. A null image draws nothing.

#include <QImage>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>

namespace tarvane::shell {

// The largest rectangle of `image`'s aspect ratio inside `bounds`, centred;
// empty when either has no area.
[[nodiscard]] QRectF letterbox_rect(QSizeF image, const QRectF& bounds);

class FrameView : public QQuickItem {
  Q_OBJECT
  Q_PROPERTY(QImage frame READ frame WRITE set_frame NOTIFY frameChanged)

 public:
  explicit FrameView(QQuickItem* parent = nullptr);

  [[nodiscard]] QImage frame() const { return frame_; }
  // Shares the image (QImage is implicitly shared): no pixels are copied
  // here; the texture upload happens at the next sync of the scene graph.
  void set_frame(const QImage& frame);

 signals:
  void frameChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old_node, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) override;

 private:
  QImage frame_;
  // Set when frame_ changed since the last upload.
  bool texture_stale_ = true;
};

// Makes FrameView available to QML as `FrameView` in the module "Tarvane"
// (version 1.0). Call once on the UI thread before the main window loads.
void register_frame_view();

}  // namespace tarvane::shell
