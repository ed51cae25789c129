#pragma once
// Threads that carry a name. Linux keeps at most 15 bytes of a thread's name
// (what debuggers, top and /proc show), so the longest prefix that fits is
// set; the log line that marks the thread's start carries the full name.

#include <cstddef>
#include <expected>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

namespace tarvane::support {

inline constexpr std::size_t kMaxThreadNameBytes = 15;

// The prefix of `name` that the system keeps (never splitting a UTF-8
// character).
[[nodiscard]] std::string system_thread_name(std::string_view name);

// Names the calling thread and logs "thread started name=\"{name}\"" at debug
// level.
void name_current_thread(std::string_view name);

// Starts `body` on a thread named `name`. `body` takes no argument, or the
// thread's std::stop_token: the returned jthread asks it to stop and joins
// it when it is destroyed, so a body that may run long should watch the
// token. The error is the system's text when no thread can be started.
template <class Body>
[[nodiscard]] std::expected<std::jthread, std::string> start_named_thread(std::string name,
                                                                          Body body) {
  try {
    return std::jthread(
        [name = std::move(name), body = std::move(body)](std::stop_token stop) mutable {
          name_current_thread(name);
          if constexpr (std::is_invocable_v<Body&, std::stop_token>) {
            body(std::move(stop));
          } else {
            body();
          }
        });
  } catch (const std::system_error& e) {
    return std::unexpected(std::string(e.what()));
  }
}

}  // namespace tarvane::support
