#pragma once
// toml++ 3.3 asks a whitespace table about characters it meets outside strings
// and comments (and right after a backslash in a multi-line basic string), and
// that table has no answer for much of U+00A1..U+FEFE: such a document reaches
// undefined behaviour inside the parser instead of an error. TOML allows
// characters beyond ASCII only inside strings and comments anyway, so the
// reader checks that before parsing.

#include <cstddef>
#include <optional>
#include <string_view>

namespace tarvane::ai::config {

// A character beyond ASCII where the parser must not meet one.
struct StrayCharacter {
  std::size_t line = 0;    // 1-based
  std::size_t column = 0;  // 1-based, in characters
  char32_t code_point = 0;
};

// The first such character of `text` (valid UTF-8), or nothing. A byte order
// mark at the very start is allowed.
[[nodiscard]] std::optional<StrayCharacter> find_stray_character(std::string_view text);

}  // namespace tarvane::ai::config
