#pragma once
// The preview frame, the live transform override and the player's zoom and
// pan. The application writes only `frame`.
#include <QImage>
#include <QVariantMap>
#include "globals/global_base.hpp"

namespace tarvane::globals {

class PreviewState final : public GlobalBase {
  Q_OBJECT
  TV_PROPERTY(QImage, frame, {})
  // The live transform (TransformEdit field names) shown while override_active.
  TV_PROPERTY(QVariantMap, override_transform, {})
  TV_PROPERTY(bool, override_active, false)
  TV_PROPERTY(QString, override_clip, {})
  TV_PROPERTY(bool, override_commit_pending, false)
  TV_PROPERTY(float, viewer_pan_x, 0.0f)
  TV_PROPERTY(float, viewer_pan_y, 0.0f)
  TV_PROPERTY(float, viewer_zoom, 1.0f)

 public:
  using GlobalBase::GlobalBase;
};

}  // namespace tarvane::globals
