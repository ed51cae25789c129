#pragma once
// Colours built from bytes. QML's own colour helpers go through 16-bit
// channels, so an alpha of 0.1 would become byte 26 here and byte 25 there;
// every colour with a fixed transparency goes through these instead.
#include <QColor>
#include <QObject>
#include <QVariantList>

#include "globals/global_base.hpp"

namespace tarvane::globals {

class UiColor final : public QObject {
  Q_OBJECT
  // The colours every colour picker of the editor offers (the text fill,
  // the text decorations, the canvas background): three rows of eight
  // opaque colours, greys first. One list, so the pickers always agree.
  Q_PROPERTY(QVariantList swatch_rows READ swatch_rows CONSTANT)

 public:
  using QObject::QObject;

  // The colour with these channel bytes (each limited to 0 … 255).
  Q_INVOKABLE QColor rgba8(int r, int g, int b, int a) const;
  // `color` drawn with transparency `alpha` (0 … 1), its alpha byte computed
  // as UiFormat.alpha_byte does.
  Q_INVOKABLE QColor with_alpha(const QColor& color, float alpha) const;

  [[nodiscard]] QVariantList swatch_rows() const;
};


}  // namespace tarvane::globals
