#pragma once
// FFmpeg's process-wide set-up, run once behind a once-only guard. Every open
// checks the kept outcome first; a failed set-up fails every later open with
// the same FFmpeg error code.

#include <expected>

namespace tarvane::av {

// Runs the set-up on the first call (from any thread; later callers wait for it)
// and returns its kept outcome: nothing, or FFmpeg's negative error code.
[[nodiscard]] std::expected<void, int> ensure_ffmpeg_initialised();

// While one lives, FFmpeg says nothing on standard error for its thread: for
// tries whose failure is expected and handled (a hardware encoder or device
// the machine lacks, before the software one), so that they do not read as
// errors in the terminal. Nests.
class QuietFfmpegLog {
 public:
  QuietFfmpegLog();
  ~QuietFfmpegLog();
  QuietFfmpegLog(const QuietFfmpegLog&) = delete;
  QuietFfmpegLog& operator=(const QuietFfmpegLog&) = delete;
};

}  // namespace tarvane::av
