#include "tarvane/av/ffmpeg_init.hpp"

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace tarvane::av {
namespace {

thread_local int t_quiet = 0;

void log_unless_quiet(void* object, int level, const char* format, va_list arguments) {
  if (t_quiet > 0) return;
  av_log_default_callback(object, level, format, arguments);
}

}  // namespace

QuietFfmpegLog::QuietFfmpegLog() { ++t_quiet; }
QuietFfmpegLog::~QuietFfmpegLog() { --t_quiet; }

std::expected<void, int> ensure_ffmpeg_initialised() {
  static std::once_flag once;
  static int outcome = 0;
  std::call_once(once, [] {
    // FFmpeg 5 registers its codecs and formats statically; the set-up left is
    // keeping its own console chatter to real errors (corrupt files would
    // otherwise flood standard error). Failures travel as error values.
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback(&log_unless_quiet);
    outcome = 0;
  });
  if (outcome < 0) {
    return std::unexpected(outcome);
  }
  return {};
}

}  // namespace tarvane::av
