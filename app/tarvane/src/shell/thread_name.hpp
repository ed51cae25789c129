#pragma once
// Linux keeps at most 15 bytes of a thread's name; the longest prefix that
// fits is set, and the full name is what the logs show.

#include <string>
#include <string_view>

namespace tarvane::shell {

inline constexpr std::size_t kMaxThreadNameBytes = 15;

// The prefix of `name` that the system keeps (never splitting a UTF-8 character).
[[nodiscard]] std::string system_thread_name(std::string_view name);
// Names the calling thread; logs the full name at debug level.
void name_current_thread(std::string_view name);

}  // namespace tarvane::shell
