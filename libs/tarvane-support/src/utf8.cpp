/*
 * Checks, repairs and builds UTF-8 text. Repair first runs the check and copies sound text as it
 * is; otherwise it decodes one code point at a time and encodes each again.
 */
#include "tarvane/support/utf8.hpp"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace tarvane::support {

// The caller keeps `i` below text.size(), since the macro reads a byte before it checks the
// length; `i` ends just past what was read.
char32_t next_code_point(std::string_view text, std::size_t& i) noexcept {
  // ICU's macro replaces each maximal ill-formed subsequence with one U+FFFD.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t at = i;
  const std::size_t length = text.size();
  UChar32 c = 0;
  U8_NEXT_OR_FFFD(bytes, at, length, c);
  i = at;
  return static_cast<char32_t>(c);
}

bool is_valid_utf8(std::string_view text) noexcept {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t length = text.size();
  std::size_t i = 0;
  while (i < length) {
    // Eight bytes at a time through plain ASCII, most of a project file.
    std::uint64_t word = 0;
    // The last one to seven bytes never fill a word and are checked one by one below.
    while (i + sizeof word <= length) {
      std::memcpy(&word, bytes + i, sizeof word);
      if ((word & 0x8080808080808080ULL) != 0) break;
      i += sizeof word;
    }
    if (i == length) break;
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT gives a negative value for an ill-formed sequence.
    if (c < 0) return false;
  }
  return true;
}

std::string to_valid_utf8(std::string_view text) {
  if (is_valid_utf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t i = 0;
  while (i < text.size()) append_utf8(out, next_code_point(text, i));
  return out;
}

std::string path_text(const std::filesystem::path& path) { return to_valid_utf8(path.native()); }

// The macro checks nothing: `code_point` must be at most 0x10FFFF to fit the buffer.
void append_utf8(std::string& out, char32_t code_point) {
  std::uint8_t buf[U8_MAX_LENGTH];
  std::size_t n = 0;
  U8_APPEND_UNSAFE(buf, n, static_cast<UChar32>(code_point));
  out.append(reinterpret_cast<const char*>(buf), n);
}

}  // namespace tarvane::support
