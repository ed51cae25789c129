#include "tarvane/support/named_thread.hpp"

#include <pthread.h>

#include <algorithm>

#include "tarvane/support/log.hpp"

namespace tarvane::support {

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
  // The name is for people reading debuggers and process lists; a refusal
  // changes nothing else.
  (void)::pthread_setname_np(::pthread_self(), short_name.c_str());
  logger("tarvane_support::thread")->debug("thread started name=\"{}\"", name);
}

}  // namespace tarvane::support
