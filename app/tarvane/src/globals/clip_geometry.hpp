#pragma once
// The timeline clip's arithmetic for QML: the landing frame of a dragged
// keyframe mark and path commands scaled from their box to the clip. Plain
// functions of their arguments; the rules are those of logic/clip_geometry.hpp.
#include <QObject>
#include <QString>

#include "globals/global_base.hpp"

namespace tarvane::globals {

class ClipGeometry final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  Q_INVOKABLE int keyframe_target_frame(int pressed, double drag_dx, double scale, int start,
                                        int duration) const;
  // `commands` drawn in a `box_width` × `box_height` box, scaled to `width` ×
  // `height`; empty when either box side is not positive.
  Q_INVOKABLE QString scaled_path(const QString& commands, double box_width, double box_height,
                                  double width, double height) const;
};


}  // namespace tarvane::globals
