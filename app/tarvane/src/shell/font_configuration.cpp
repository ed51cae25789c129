// The system's font configuration read ahead, beside the application's set-up.

#include "shell/font_configuration.hpp"

#include <fontconfig/fontconfig.h>

#include "tarvane/support/log.hpp"
#include "tarvane/support/named_thread.hpp"

namespace tarvane::shell {

std::jthread start_reading_font_configuration() {
  // The configuration fontconfig reads once for the whole process and keeps
  // as its current one; the toolkit's font database takes it from there.
  auto thread = support::start_named_thread("tarvane-font-config", [] { (void)FcInit(); });
  if (!thread) {
    support::logger("tarvane_ui")->warn("font configuration not read ahead: {}", thread.error());
    return {};
  }
  return std::move(*thread);
}

}  // namespace tarvane::shell
