#pragma once
// Whether a retime moves the clips after it: with the magnet on, a retime
// that reaches the magnetic main lane keeps the lane packed. The window's
// speed changes and the assistant's ask it alike.

#include <optional>

#include "tarvane/models/project.hpp"

namespace tarvane::engine {

// The clip whose retime ripples the main lane: with the magnet on, `clip`
// when it lies there or, `with_links`, the first clip of its link group that
// does; none when the clips after it stay (the magnet off, or nothing the
// retime changes on the main lane). With one, the retime takes
// LaterClips::Follow.
[[nodiscard]] std::optional<models::ClipId> retime_lane_clip(const models::Project& project,
                                                             models::ClipId clip, bool with_links,
                                                             bool magnet);

}  // namespace tarvane::engine
