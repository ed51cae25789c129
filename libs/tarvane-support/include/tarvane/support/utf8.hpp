#pragma once
// UTF-8 checks and repair for outside text (file paths, model replies,
// configuration). Well-formed means the Unicode standard's definition: no
// overlong forms, no surrogates, nothing past U+10FFFF, no cut-off sequence.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarvane::support {

[[nodiscard]] bool is_valid_utf8(std::string_view text) noexcept;

// The text with every maximal ill-formed subsequence replaced by one U+FFFD
// (the standard's recommended practice: "\xE2\x82" is one replacement, "\xFF\xFF"
// two). Well-formed text comes back unchanged.
[[nodiscard]] std::string to_valid_utf8(std::string_view text);

// A path's bytes as text, repaired like to_valid_utf8. For showing and logging;
// never for opening the file again.
[[nodiscard]] std::string path_text(const std::filesystem::path& path);

// Decodes the code point at byte `i` and moves `i` past it; an ill-formed
// subsequence decodes as U+FFFD, like to_valid_utf8. `i` must be before the end.
[[nodiscard]] char32_t next_code_point(std::string_view text, std::size_t& i) noexcept;

// Appends a code point (at most U+10FFFF, not a surrogate) as UTF-8.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace tarvane::support
