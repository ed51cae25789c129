#pragma once
// What the player shows and plays of a source: a media item alone, as a
// project of its own (Engine::source_view).

#include <optional>

#include "tarvane/models/project.hpp"

namespace tarvane::engine {

// The media item alone, all of it on one video track from tick 0, at the
// project's rate and on its canvas; its sound is heard as a video clip's is.
// Its track and clip take ids no project gives. None for an item the pool
// does not hold or one without a frame rate.
[[nodiscard]] std::optional<models::Project> source_project(const models::Project& project, models::MediaId media);

}  // namespace tarvane::engine
