#pragma once
// The handlers of ViewerMath's pure callbacks: the player's pan and zoom,
// picking a layer, its selection overlay, and moving, scaling, rotating or
// re-anchoring it by hand.

#include <memory>

#include "globals/globals.hpp"
#include "shell/timeline_rows.hpp"

namespace tarvane::shell {

// Installs the handlers of every ViewerMath callback.
void install_viewer_geometry_handlers(globals::Globals& globals,
                                      const std::shared_ptr<TimelineRows>& rows);

}  // namespace tarvane::shell
