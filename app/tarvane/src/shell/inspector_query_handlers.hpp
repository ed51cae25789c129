#pragma once
// The handlers of the inspector's and the keyframe lane's pure callbacks:
// a clip's transform and audio sampled at a frame, the anchor's
// compensation, the clip and track lookups, the font filter, the keyframe
// frames.

#include <memory>

#include "globals/globals.hpp"
#include "shell/timeline_rows.hpp"

namespace tarvane::shell {

// Installs the pure-callback handlers of InspectorState and KeyframeState.
void install_inspector_query_handlers(globals::Globals& globals,
                                      const std::shared_ptr<TimelineRows>& rows);

}  // namespace tarvane::shell
