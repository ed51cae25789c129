#pragma once
// The TOML reader descends into nested arrays, inline tables and the parts of
// dotted keys by recursion, and joins a dotted key's parts in time that grows
// with the square of their number: a configuration a few kilobytes deep
// exhausts the stack, a long dotted key takes minutes. It also looks over the
// whole line of every value it reads (for comments beside it), so a long line
// of many values costs the square of its length: a one-line array of 1 MiB
// takes minutes. And each key, value and table costs it microseconds, so a
// file of a million tiny ones takes seconds. A real configuration is a few
// short lines, so documents of any of these shapes are refused before parsing.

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
