#pragma once
// The pauses of clips' sound, found from its level (no server): what
// "Remove pauses" cuts.

#include <cstdint>
#include <span>
#include <vector>

#include "tarvane/engine/action.hpp"
#include "tarvane/engine/engine_error.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::engine {

struct PauseCut {
  std::int64_t min_pause_us = 600'000;
  std::int64_t margin_us = 100'000;  // kept beside the sound on each side of a pause
};

struct PauseCuts {
  std::vector<act::ClipSpans> cuts;  // the spans of timeline ticks, each with a clip it lies on
  std::size_t listened = 0;          // the clips whose sound was listened to
  // Whether some clip has a pause of its own: with `together`, clips that
  // each pause but never all at once (a voice over music, one speaker while
  // the other talks), rather than clips without any pause.
  bool own_pause = false;
};

// What "Remove pauses" cuts from `clips` (media clips with sound, as
// pause_sound_clips lists them): each quiet run min_pause long or more as the
// timeline plays it, less margin on each side that sound borders (a pause at
// the start or end of what the clips play is cut to that end). `together`:
// the times when every one of the clips is quiet, for a cut out of every
// track (a pause of a conversation is where no voice is heard, so one
// speaker's silence never cuts another's words); else each clip's own.
// Decodes the clips' parts of their files.
[[nodiscard]] EngineResult<PauseCuts> pause_cuts(const models::Project& project,
                                                 std::span<const models::ClipId> clips,
                                                 PauseCut cut, bool together);

}  // namespace tarvane::engine
