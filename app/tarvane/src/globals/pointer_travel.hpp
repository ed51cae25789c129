#pragma once
// When a press becomes a drag, for QML: the pointer's travel from where it
// was pressed against the desktop's drag distance. Every gesture of the
// editor's panels that edits follows this one rule, so a click, with a
// hand's pixel of jitter in it, edits nothing. A stateless singleton the
// engine creates itself.

#include <QObject>

namespace tarvane::globals {

class PointerTravel final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Whether a pointer `dx` and `dy` pixels from its press has gone the drag
  // distance along either axis.
  Q_INVOKABLE bool past_drag_distance(double dx, double dy) const;
};

}  // namespace tarvane::globals
