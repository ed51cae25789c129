#include "shell/thread_name.hpp"

#include <pthread.h>

#include "tarvane/support/log.hpp"

namespace tarvane::shell {

std::string system_thread_name(std::string_view name) {
  std::size_t len = std::min(name.size(), kMaxThreadNameBytes);
  // Back off continuation bytes so a character is never cut in half.
  while (len > 0 && len < name.size() && (static_cast<unsigned char>(name[len]) & 0xC0) == 0x80) {
    --len;
  }
  return std::string(name.substr(0, len));
}

void name_current_thread(std::string_view name) {
  const std::string short_name = system_thread_name(name);
  ::pthread_setname_np(::pthread_self(), short_name.c_str());
  tarvane::support::logger("tarvane_ui")->debug("thread started name=\"{}\"", name);
}

}  // namespace tarvane::shell
