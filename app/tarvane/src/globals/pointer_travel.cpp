// PointerTravel for QML: the desktop's drag distance, from the toolkit's style hints.

#include "globals/pointer_travel.hpp"

#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>
#include <cmath>

namespace tarvane::globals {

bool PointerTravel::past_drag_distance(double dx, double dy) const {
  return std::max(std::abs(dx), std::abs(dy)) >= QGuiApplication::styleHints()->startDragDistance();
}

}  // namespace tarvane::globals
