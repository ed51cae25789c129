// SubRip text written and read.

#include "tarvane/models/srt_text.hpp"

#include <fmt/format.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "tarvane/support/utf8.hpp"

namespace tarvane::models {
namespace {

// Negative seconds count as 0. The time is rounded to whole milliseconds before it is split into
// fields, so a carry reaches all of them: 59.9996 becomes 60000 ms and is written 00:01:00,000.
// From 100 hours on, the hours take more than two digits.
std::string clock(double seconds) {
  const auto ms = static_cast<std::int64_t>(std::llround(std::max(0.0, seconds) * 1000.0));
  return fmt::format("{:02}:{:02}:{:02},{:03}", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
}

// ASCII digits, at least one. An empty field, a sign or a space fails, so read_clock can hand what
// passes to std::stoi without it throwing for want of a number.
bool digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// "HH:MM:SS,mmm" (or with '.') in seconds; hours may have more digits.
std::optional<double> read_clock(std::string_view s) {
  const auto colon1 = s.find(':');
  if (colon1 == std::string_view::npos) return std::nullopt;
  const auto colon2 = s.find(':', colon1 + 1);
  if (colon2 == std::string_view::npos) return std::nullopt;
  const auto comma = s.find_first_of(",.", colon2 + 1);
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view h = s.substr(0, colon1);
  const std::string_view m = s.substr(colon1 + 1, colon2 - colon1 - 1);
  const std::string_view sec = s.substr(colon2 + 1, comma - colon2 - 1);
  const std::string_view ms = s.substr(comma + 1);
  // The six-digit limit on the hours keeps std::stoll in range. The milliseconds must have three
  // digits, so "00:00:01,5" is refused rather than taken for 5 ms or 500 ms.
  if (!digits(h) || h.size() > 6 || m.size() != 2 || !digits(m) || sec.size() != 2 || !digits(sec) ||
      ms.size() != 3 || !digits(ms))
    return std::nullopt;
  const int minutes = std::stoi(std::string(m));
  const int secs = std::stoi(std::string(sec));
  if (minutes > 59 || secs > 59) return std::nullopt;
  // "01:02:03,500" gives 3600 + 120 + 3 + 0.5 = 3723.5.
  return std::stoll(std::string(h)) * 3600.0 + minutes * 60.0 + secs + std::stoi(std::string(ms)) / 1000.0;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// `raw` in `codepage` as UTF-8 (ICU's converters; a bad sequence becomes U+FFFD).
std::string converted(std::string_view raw, const char* codepage) {
  const icu::UnicodeString text(raw.data(), static_cast<int32_t>(raw.size()), codepage);
  std::string out;
  text.toUTF8String(out);
  return out;
}

// The file's text as UTF-8. UTF-16 is known by its byte-order mark; a file
// that is not UTF-8 is taken as Windows-1252, in which subtitle files were
// written before UTF-8 (its accented letters are never valid UTF-8).
std::string decoded(std::string_view raw) {
  // The UTF-16 marks are looked for in the raw bytes first: FF and FE are not valid in UTF-8, so
  // the check further down would send such a file to Windows-1252.
  if (raw.starts_with("\xff\xfe") || raw.starts_with("\xfe\xff")) return converted(raw, "UTF-16");
  if (raw.starts_with("\xef\xbb\xbf")) raw.remove_prefix(3);
  std::string text = support::to_valid_utf8(raw);
  // A text that to_valid_utf8 had to change was not UTF-8. The second reading starts again from
  // `raw`, because the changed text no longer has the original bytes.
  if (text != raw) text = support::to_valid_utf8(converted(raw, "windows-1252"));
  return text;
}

bool starts_with_tag(std::string_view s, std::string_view tag) {
  return s.size() >= tag.size() &&
         std::equal(tag.begin(), tag.end(), s.begin(), [](char a, char b) {
           // std::tolower is undefined for negative values other than EOF, which the bytes of a
           // non-ASCII character are where char is signed.
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// A cue line without the markup players read in SubRip text: the <i>, <b>,
// <u>, <s> and <font ...> tags and {\...} override blocks (a position such as
// {\an8}). Any other '<' or '{' is text.
std::string without_markup(std::string_view line) {
  static constexpr std::array<std::string_view, 10> kTags = {
      "<i>", "</i>", "<b>", "</b>", "<u>", "</u>", "<s>", "</s>", "</font>", "<font "};
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    const std::string_view rest = line.substr(i);
    if (rest.starts_with("{\\")) {
      // A block that is never closed on this line is not skipped: its characters are copied as
      // text.
      if (const auto close = rest.find('}'); close != std::string_view::npos) {
        i += close + 1;
        continue;
      }
    }
    const auto tag = std::find_if(kTags.begin(), kTags.end(),
                                  [&](std::string_view t) { return starts_with_tag(rest, t); });
    if (tag != kTags.end()) {
      // A tag listed with its '>' is skipped by its own length; "<font " has attributes, so its
      // end is searched for. In "<font color=red>Hi" the '>' is at 15 and `i` moves on by 16. With
      // no '>' the text is kept.
      const auto close = tag->back() == '>' ? tag->size() - 1 : rest.find('>');
      if (close != std::string_view::npos) {
        i += close + 1;
        continue;
      }
    }
    // Copying byte by byte keeps UTF-8 whole, since '<' and '{' never occur inside a multi-byte
    // character.
    out += line[i++];
  }
  return out;
}

}  // namespace

std::string write_srt(std::span<const Caption> captions) {
  std::string out;
  std::size_t n = 0;
  for (const Caption& c : captions) {
    // A blank line ends a cue, so a caption's blank lines are left out, and
    // a caption with no text is no cue.
    std::string lines;
    std::string_view text = c.text;
    while (!text.empty()) {
      const auto newline = text.find('\n');
      const std::string_view line = trim(text.substr(0, newline));
      if (!line.empty()) {
        lines += line;
        lines += "\r\n";
      }
      if (newline == std::string_view::npos) break;
      text.remove_prefix(newline + 1);
    }
    if (lines.empty()) continue;
    // The number goes up only for a cue that is written, so skipped captions leave no gap. `lines`
    // already ends in a line break, and the last "\r\n" here makes the blank line that closes the
    // cue.
    out += fmt::format("{}\r\n{} --> {}\r\n{}\r\n", ++n, clock(c.start), clock(c.end), lines);
  }
  return out;
}

std::string SrtError::message() const { return fmt::format("line {}: {}", line, reason); }

// Cuts the decoded text into lines and reads cue after cue: number, times, then text up to a blank
// line. The first malformed cue fails the whole read. The numbers only have to be digits; their
// order is not checked and they are not kept.
std::expected<std::vector<Caption>, SrtError> read_srt(std::string_view raw) {
  // `lines` holds views into this string, so it has to live until the last cue is read.
  const std::string valid = decoded(raw);
  std::string_view text = valid;
  // A mark still there after decoding would stand before the first cue's number, and digits()
  // would refuse it.
  if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  std::vector<Caption> out;
  std::size_t i = 0;
  const auto fail = [](std::size_t index, std::string reason) {
    return std::unexpected(SrtError{index + 1, std::move(reason)});
  };
  while (true) {
    while (i < lines.size() && trim(lines[i]).empty()) ++i;
    if (i == lines.size()) break;
    if (!digits(trim(lines[i]))) return fail(i, fmt::format("a cue's number was expected, not \"{}\"", trim(lines[i])));
    ++i;
    // With a blank line here the error names that line; at the end of the text there is none, so
    // it names the number's line.
    if (i == lines.size() || trim(lines[i]).empty())
      return fail(i < lines.size() ? i : i - 1, "the cue's times (00:00:01,000 --> 00:00:02,500) are missing");
    const std::string_view times = trim(lines[i]);
    const auto arrow = times.find("-->");
    if (arrow == std::string_view::npos)
      return fail(i, fmt::format("\"{}\" is not the cue's times (00:00:01,000 --> 00:00:02,500)", times));
    // Trimmed before it is cut at its first space, or the space after the arrow would leave an
    // empty end time.
    const std::string_view end_text = trim(times.substr(arrow + 3));
    const auto start = read_clock(trim(times.substr(0, arrow)));
    // A player's position hints may follow the end time.
    const auto end = read_clock(end_text.substr(0, end_text.find(' ')));
    if (!start || !end)
      return fail(i, fmt::format("\"{}\" is not the cue's times (00:00:01,000 --> 00:00:02,500)", times));
    // Equal times are refused too, so each caption returned has end > start.
    if (*end <= *start) return fail(i, "the cue ends before it starts");
    // Kept for the error below, when `i` has already moved past the text.
    const std::size_t times_line = i;
    ++i;
    Caption c{{}, *start, *end};
    while (i < lines.size() && !trim(lines[i]).empty()) {
      const std::string line = without_markup(lines[i]);
      // A line that was nothing but markup adds no empty line to the caption; a cue made only of
      // such lines ends up without text and fails.
      if (!trim(line).empty()) {
        if (!c.text.empty()) c.text += '\n';
        c.text += trim(line);
      }
      ++i;
    }
    if (c.text.empty()) return fail(times_line, "the cue has no text");
    out.push_back(std::move(c));
  }
  if (out.empty()) return fail(0, "there is no cue in the file");
  return out;
}

}  // namespace tarvane::models
