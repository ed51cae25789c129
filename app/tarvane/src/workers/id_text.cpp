// Ids as the user interface writes them.

#include <charconv>

#include "workers/handlers.hpp"

namespace tarvane::workers {

// Reads an unsigned decimal id with at most one leading plus: "+42" gives 42, while "+", "-1" and
// "4 2" give none.
std::optional<std::uint64_t> parse_id(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for 64 bits sets ec and is refused, not wrapped.
  if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace tarvane::workers
