// Sending ALSA's own error messages to the log at debug level.

#include "media_workers/alsa_log.hpp"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "media_workers/mixer_command.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::workers::audio {
namespace {

__attribute__((format(printf, 5, 6))) void log_alsa_error(const char* file, int line,
                                                          const char* function, int error,
                                                          const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  auto log = support::logger(kLogTarget);
  if (error != 0) {
    log->debug("ALSA lib {}:{}:({}) {}: {}", file, line, function, text, snd_strerror(error));
  } else {
    log->debug("ALSA lib {}:{}:({}) {}", file, line, function, text);
  }
}

}  // namespace

void route_alsa_errors_to_log() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(&log_alsa_error); });
}

}  // namespace tarvane::workers::audio
