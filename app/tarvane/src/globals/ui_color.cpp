#include "globals/ui_color.hpp"

#include <algorithm>

#include "logic/number_format.hpp"

namespace tarvane::globals {

QColor UiColor::rgba8(int r, int g, int b, int a) const {
  const auto byte = [](int v) { return std::clamp(v, 0, 255); };
  return QColor(byte(r), byte(g), byte(b), byte(a));
}

QColor UiColor::with_alpha(const QColor& color, float alpha) const {
  QColor out = color.toRgb();
  out.setAlpha(shell::alpha_byte(alpha));
  return out;
}

}  // namespace tarvane::globals
