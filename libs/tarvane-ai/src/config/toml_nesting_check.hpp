#pragma once
// The TOML reader descends into nested arrays, inline tables and the parts of
// dotted keys by recursion, and joins a dotted key's parts in time that grows
// with the square of their number: a configuration a few kilobytes deep
// exhausts the stack, a long dotted key takes minutes. A real configuration
// nests a few levels, so deeper documents are refused before parsing.

#include <cstddef>
#include <optional>
#include <string_view>

namespace tarvane::ai::config {

// Levels of nesting allowed: each array or inline table that is open, and
// each part of a dotted key after the first, is one.
inline constexpr std::size_t kMaxTomlNesting = 64;

// Where a document first goes deeper than that.
struct TooDeep {
  std::size_t line = 0;    // 1-based
  std::size_t column = 0;  // 1-based, in characters
};

// Reads `text` (valid UTF-8) as TOML's strings and comments delimit it and
// counts the nesting outside them; nothing when it stays within the limit.
// The count errs on the high side (a table header's brackets count too) but
// never reaches the limit for a document of ordinary shape.
[[nodiscard]] std::optional<TooDeep> find_excess_nesting(std::string_view text);

}  // namespace tarvane::ai::config
