#pragma once
// Window controls of the custom title bar.
#include "globals/global_base.hpp"

namespace tarvane::globals {

class WindowChrome final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  // What the shell last set as the window's maximised state.
  TV_STATE(bool, maximized, false)

  TV_CALLBACK(void, begin_drag, (), ())
  // `edges` is a Qt::Edges value: the edge or corner the resize starts from.
  TV_CALLBACK(void, begin_resize, (int edges), (edges))
  TV_CALLBACK(void, close_window, (), ())
  TV_CALLBACK(void, minimize_window, (), ())
  TV_CALLBACK(void, set_window_state, (bool maximized), (maximized))
  TV_CALLBACK(void, toggle_maximize, (), ())

 public:
  using GlobalBase::GlobalBase;
};

TV_QML_SINGLETON(WindowChrome)

}  // namespace tarvane::globals
