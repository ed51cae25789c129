#pragma once
// The canvas dialog's command.
#include <QColor>
#include "globals/global_base.hpp"

namespace tarvane::globals {

class CanvasState final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  TV_CALLBACK(void, apply_canvas_settings, (int aspect, const QColor& background),
              (aspect, background))
  // A size preset (width and height, 0 to keep the canvas's) or a frame rate
  // (an index of the dialog's rate list, -1 to keep it) with the aspect and
  // background: one undoable edit, which moves every clip on a rate change.
  TV_CALLBACK(void, apply_canvas_format,
              (int aspect, int width, int height, int frame_rate, const QColor& background),
              (aspect, width, height, frame_rate, background))

 public:
  using GlobalBase::GlobalBase;
};


}  // namespace tarvane::globals
