#pragma once
// The canvas dialog's command.
#include <QColor>
#include "globals/global_base.hpp"

namespace tarvane::globals {

class CanvasState final : public GlobalBase {
  Q_OBJECT
  TV_CALLBACK(void, apply_canvas_settings, (int aspect, const QColor& background),
              (aspect, background))

 public:
  using GlobalBase::GlobalBase;
};

TV_QML_SINGLETON(CanvasState)

}  // namespace tarvane::globals
