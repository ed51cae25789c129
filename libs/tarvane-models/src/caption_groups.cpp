// Grouping words into captions.

#include "tarvane/models/caption_groups.hpp"

#include <algorithm>
#include <limits>

#include "tarvane/support/utf8.hpp"

namespace tarvane::models {
namespace {

std::string_view trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// Whether the word closes a sentence: it ends in . ! ? or an ellipsis,
// perhaps inside closing quotes or brackets.
bool ends_sentence(std::string_view word) {
  while (!word.empty()) {
    const char c = word.back();
    if (c == '"' || c == '\'' || c == ')' || c == ']') {
      word.remove_suffix(1);
    } else if (word.ends_with("\xe2\x80\x9d") || word.ends_with("\xe2\x80\x99")) {  // ” ’
      word.remove_suffix(3);
    } else {
      break;
    }
  }
  return word.ends_with('.') || word.ends_with('!') || word.ends_with('?') || word.ends_with("\xe2\x80\xa6") ||
         word.ends_with("\xe3\x80\x82") || word.ends_with("\xef\xbc\x81") || word.ends_with("\xef\xbc\x9f");
}

// `word` in pieces of at most `length` code points.
std::vector<std::string> pieces(std::string_view word, std::size_t length) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < word.size()) {
    std::string piece;
    for (std::size_t n = 0; n < length && i < word.size(); ++n) support::append_utf8(piece, support::next_code_point(word, i));
    out.push_back(std::move(piece));
  }
  return out;
}

struct Building {
  std::vector<std::string> lines;
  double start = 0;
  double end = 0;
};

}  // namespace

std::size_t text_length(std::string_view text) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    (void)support::next_code_point(text, i);
    ++n;
  }
  return n;
}

CaptionRules rules_within(const Timeline& timeline) {
  CaptionRules rules;
  rules.until = ticks_to_seconds(timeline.duration().value, timeline.frame_rate);
  return rules;
}

std::vector<Caption> group_captions(std::span<const TimelineWord> words, const CaptionRules& rules) {
  const std::size_t line_length = std::max<std::size_t>(rules.line_length, 1);
  const std::size_t most_lines = std::max<std::size_t>(rules.lines, 1);
  std::vector<Building> built;
  bool open = false;  // the last caption takes more words
  double last_end = -std::numeric_limits<double>::infinity();
  for (const TimelineWord& word : words) {
    const std::string_view text = trimmed(word.text);
    if (text.empty()) continue;
    if (open && word.start - last_end >= rules.pause) open = false;
    for (const std::string& piece : pieces(text, line_length)) {
      const std::size_t length = text_length(piece);
      if (open) {
        std::string& line = built.back().lines.back();
        if (text_length(line) + 1 + length <= line_length) {
          line += ' ';
          line += piece;
        } else if (built.back().lines.size() < most_lines) {
          built.back().lines.push_back(piece);
        } else {
          open = false;
        }
      }
      if (!open) {
        built.push_back({{piece}, word.start, word.end});
        open = true;
      }
      built.back().end = std::max(built.back().end, word.end);
    }
    last_end = std::max(last_end, word.end);
    if (ends_sentence(text)) open = false;
  }
  std::vector<Caption> out;
  for (std::size_t i = 0; i < built.size(); ++i) {
    const double next = i + 1 < built.size() ? built[i + 1].start : std::numeric_limits<double>::infinity();
    Caption c;
    for (const std::string& line : built[i].lines) {
      if (!c.text.empty()) c.text += '\n';
      c.text += line;
    }
    c.start = built[i].start;
    const double held = std::min(c.start + rules.least_on_screen, rules.until);
    c.end = std::min(std::max(built[i].end, held), next);
    out.push_back(std::move(c));
  }
  // Overlapping words (two speakers at once) may leave a caption no room.
  std::erase_if(out, [](const Caption& c) { return c.end <= c.start; });
  return out;
}

}  // namespace tarvane::models
