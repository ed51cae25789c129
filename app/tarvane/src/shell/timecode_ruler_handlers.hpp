#pragma once
// The handlers of TimeFormat's and RulerLogic's pure callbacks: timecode
// text, the timeline's end frame and the ruler's ticks.

#include <memory>

#include "globals/globals.hpp"
#include "shell/timeline_rows.hpp"

namespace tarvane::shell {

// Installs the handlers of the TimeFormat and RulerLogic callbacks.
void install_timecode_ruler_handlers(globals::Globals& globals,
                                     const std::shared_ptr<TimelineRows>& rows);

}  // namespace tarvane::shell
