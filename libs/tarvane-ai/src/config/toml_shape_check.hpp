#pragma once
// The TOML reader descends into the parts of a dotted key by recursion, with
// no bound of its own: a key of 200,000 parts exhausts the stack. A real
// configuration is a few short lines, so a document nested deeper than that,
// with longer lines or with more items than any configuration has, is refused
// before parsing, which also bounds the time and memory the reader takes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvane::ai::config {

// Levels of nesting allowed: each array or inline table that is open, and
// each part of a dotted key after the first, is one.
inline constexpr std::size_t kMaxTomlNesting = 64;
// Bytes of one line, its line break not counted.
inline constexpr std::size_t kMaxTomlLineBytes = 4096;
// Keys, values and tables of the whole document.
inline constexpr std::size_t kMaxTomlItems = 16384;

// Where a document first goes beyond a limit, and which.
struct ShapeExcess {
  std::size_t line = 0;    // 1-based
  std::size_t column = 0;  // 1-based, in characters
  std::string what;        // "nested deeper than 64 levels", ...
};

// Reads `text` (valid UTF-8) as TOML's strings and comments delimit it,
// measures every line and counts the nesting and the items outside strings
// and comments; nothing when it stays within the limits. The counts err on
// the high side (a table header's brackets count as nesting and as items,
// every comma as an item) but never reach the limits for a document of
// ordinary shape. Takes time in proportion to the text.
[[nodiscard]] std::optional<ShapeExcess> find_excess_shape(std::string_view text);

}  // namespace tarvane::ai::config
