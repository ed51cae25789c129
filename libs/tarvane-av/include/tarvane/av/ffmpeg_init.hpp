#pragma once
// FFmpeg's process-wide set-up, run once behind a once-only guard. Every open
// checks the kept outcome first; a failed set-up fails every later open with
// the same FFmpeg error code.

#include <expected>

namespace tarvane::av {

// Runs the set-up on the first call (from any thread; later callers wait for it)
// and returns its kept outcome: nothing, or FFmpeg's negative error code.
[[nodiscard]] std::expected<void, int> ensure_ffmpeg_initialised();

}  // namespace tarvane::av
