#pragma once
// The spans a cut by time (act::CutSpans) takes out, and which clips "Remove
// pauses" listens to: shared by the window's commands and the assistant's
// tools, so both cut alike.

#include <cstdint>
#include <span>
#include <vector>

#include "tarvane/models/clip_source_times.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::engine {

// `spans` held inside [first, end), empty ones dropped, overlapping and
// touching ones merged, latest first: the order they are cut in.
[[nodiscard]] std::vector<models::TickSpan> tidy_spans(std::vector<models::TickSpan> spans, std::int64_t first,
                                                       std::int64_t end);

// Every clip of `clip`'s link group (itself alone when unlinked), in track
// order.
[[nodiscard]] std::vector<models::ClipId> link_group(const models::Project& project, models::ClipId clip);

// The clips whose sound is listened to for the pauses of `clips`: one per
// link group, the one that plays its sound (the detached sound clip of a
// picture), only media clips, latest start first.
[[nodiscard]] std::vector<models::ClipId> pause_sound_clips(const models::Project& project,
                                                            std::span<const models::ClipId> clips);

}  // namespace tarvane::engine
