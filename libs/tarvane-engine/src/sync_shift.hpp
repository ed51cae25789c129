#pragma once
// Moving a clip by a stretch of time that need not be whole frames, as
// synchronising by sound does: the clip's place on the timeline is in whole
// frames, so the rest of the move, less than a frame, is taken by where its
// source starts, and its sound lands to the sample of the mix.

#include <expected>

#include "tarvane/models/project.hpp"

namespace tarvane::engine::action::edit {

// Moves clip `id` so that each moment of its source is heard `seconds` later
// (earlier when negative): to a whole frame, and by the rest, to the sample,
// through where its source starts. The frame is the nearest unless the file
// has no sound before the source's start to take the rest from, then the next
// one (the clip then starts up to a frame further into its file; where that
// runs past the file's end, its source ends at the file's end). Where the clip
// would begin before 0 its head is trimmed away, so what stays of it is heard
// at the same instant. A still, a ramp, a speed other than 1, a reversed clip
// or a piece of a multicam clip moves by whole frames only, to the nearest.
[[nodiscard]] std::expected<void, models::ModelError> shift_clip_by(models::Project& project,
                                                                    models::ClipId id,
                                                                    double seconds);

}  // namespace tarvane::engine::action::edit
