#pragma once
// The pauses of a clip's sound, found from its level (no server): what
// "Remove pauses" cuts.

#include <cstdint>
#include <vector>

#include "tarvane/engine/engine_error.hpp"
#include "tarvane/models/clip_source_times.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::engine {

struct PauseCut {
  std::int64_t min_pause_us = 600'000;
  std::int64_t margin_us = 100'000;  // kept on each side of a pause
};

// The spans of timeline ticks to cut from `clip` (a media clip whose file has
// sound): each pause of the sound it plays longer than min_pause, less
// margin on each side, in time order. Decodes the clip's part of the file.
[[nodiscard]] EngineResult<std::vector<models::TickSpan>> clip_pause_spans(const models::Project& project,
                                                                           models::ClipId clip, PauseCut cut);

}  // namespace tarvane::engine
