#pragma once
// The handlers of SnapLogic's pure callbacks: where a dragged, trimmed,
// dropped or grouped clip lands once it snaps, and the spans a drag shows.

#include <memory>

#include "globals/globals.hpp"
#include "shell/timeline_rows.hpp"

namespace tarvane::shell {

// Installs the handlers of every SnapLogic callback.
void install_snap_handlers(globals::Globals& globals, const std::shared_ptr<TimelineRows>& rows);

}  // namespace tarvane::shell
