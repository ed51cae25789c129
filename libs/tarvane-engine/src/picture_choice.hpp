#pragma once
// Which picture of its stream a media clip shows at a timeline time: one
// choice for the preview, the export, the prefetch and the decoders opened
// ahead, so that a picture decoded early is the one then shown.

#include <cstdint>
#include <optional>

#include "tarvane/decoder/video/keyframe_index.hpp"
#include "tarvane/models/clip.hpp"
#include "tarvane/models/rational_time.hpp"

namespace tarvane::engine {

// The timestamp of the picture `clip` shows at stream time `due`. A reversed
// clip's time is the last unit before the source time it has reached, as its
// pictures run backwards: the unit of slack the index gives a muxer's rounding
// would take the picture after it, one the clip has already passed (at its
// first tick one past its source's end), so a reversed clip takes the last
// picture at or before `due`.
[[nodiscard]] std::int64_t picture_shown(const models::Clip& clip, const decoder::video::KeyframeIndex& index,
                                         std::int64_t due);

// The stream timestamp of the picture of `clip` due at timeline time `at`,
// from the source time as exactly as the stream's time base holds it; none
// outside the clip.
[[nodiscard]] std::optional<std::int64_t> picture_target(const models::Clip& clip, const models::RationalTime& at,
                                                         const decoder::video::KeyframeIndex& index);

}  // namespace tarvane::engine
