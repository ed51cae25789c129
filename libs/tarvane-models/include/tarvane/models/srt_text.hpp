#pragma once
// Captions as SubRip text (.srt): numbered cues, each a line
// "HH:MM:SS,mmm --> HH:MM:SS,mmm", its text lines, and a blank line.

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarvane/models/caption_groups.hpp"

namespace tarvane::models {

// The cues of `captions`, numbered from 1, times to the millisecond, lines
// ending in CRLF as most players expect.
[[nodiscard]] std::string write_srt(std::span<const Caption> captions);

// Why a text is not SubRip: the line (from 1) and what is wrong there.
struct SrtError {
  std::size_t line = 0;
  std::string reason;
  [[nodiscard]] std::string message() const;  // "line 4: ..."
};

// The cues of SubRip text in the order written. A byte-order mark, CRLF or
// LF endings and a '.' before the milliseconds are taken; UTF-16 with its
// byte-order mark is read as such and other text that is not UTF-8 as
// Windows-1252. The players' markup (<i>, <b>, <u>, <s> and <font> tags,
// {\an8} and other override blocks) is left out of the text. Refused: a cue
// without its number, its times or any text, a time that is not
// HH:MM:SS,mmm, an end not after its start, a file without cues.
[[nodiscard]] std::expected<std::vector<Caption>, SrtError> read_srt(std::string_view text);

}  // namespace tarvane::models
