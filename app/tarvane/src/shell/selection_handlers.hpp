#pragma once
// The handlers of TimelineLogic's pure callbacks: the clip selection a
// press, a modifier click or a marquee gives, pruned and checked for links.

#include <memory>

#include "globals/globals.hpp"
#include "shell/timeline_rows.hpp"

namespace tarvane::shell {

// Installs the handlers of every TimelineLogic callback.
void install_selection_handlers(globals::Globals& globals,
                                const std::shared_ptr<TimelineRows>& rows);

}  // namespace tarvane::shell
