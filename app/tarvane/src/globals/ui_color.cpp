// UiColor: colours built from bytes, and the swatch rows of the colour pickers.

#include "globals/ui_color.hpp"

#include <algorithm>

#include "logic/number_format.hpp"

namespace tarvane::globals {

QColor UiColor::rgba8(int r, int g, int b, int a) const {
  // QColor turns invalid when a channel is outside 0 to 255, so each one is limited first: 300
  // becomes 255 and -5 becomes 0.
  const auto byte = [](int v) { return std::clamp(v, 0, 255); };
  return QColor(byte(r), byte(g), byte(b), byte(a));
}

QColor UiColor::with_alpha(const QColor& color, float alpha) const {
  // Works on an RGB copy, so a colour given as HSV comes back as RGB too.
  QColor out = color.toRgb();
  out.setAlpha(shell::alpha_byte(alpha));
  return out;
}

QVariantList UiColor::swatch_rows() const {
  static constexpr QRgb kRows[3][8] = {
      {0xFFFFFF, 0xE0E0E0, 0xB0B0B0, 0x808080, 0x505050, 0x303030, 0x1A1A1A, 0x000000},
      {0xFF3B3B, 0xFF7A3B, 0xFFB03B, 0xFFE23B, 0xB6FF3B, 0x3BFF6E, 0x3BFFD6, 0x3BB0FF},
      {0x3B6EFF, 0x6E3BFF, 0xB03BFF, 0xFF3BD6, 0xFF3B8A, 0x8B6D4B, 0x4B6D8B, 0xF5F5F5},
  };
  QVariantList rows;
  for (const auto& row : kRows) {
    QVariantList colors;
    // The table's values carry a zero top byte; fromRgb ignores it and gives opaque colours, where
    // fromRgba would make them fully transparent.
    for (const QRgb rgb : row) colors.append(QColor::fromRgb(rgb));
    // Wrapped in a QVariant so the row goes in as one element; appending the bare list would join
    // all 24 colours into one flat list.
    rows.append(QVariant(colors));
  }
  return rows;
}

}  // namespace tarvane::globals
