#pragma once
// The crop section's conversion from the margins it shows to the kept region
// the model stores, for QML. A stateless singleton the engine creates itself.

#include <QObject>
#include <QRectF>
#include <QtQml/qqml.h>

namespace tarvane::globals {

class CropMath final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The kept region (x, y, width, height as fractions of the frame) of a
  // crop given as the fractions trimmed off each edge; at least 1 % per axis.
  Q_INVOKABLE QRectF crop_region(float left, float top, float right, float bottom) const;
};

}  // namespace tarvane::globals
