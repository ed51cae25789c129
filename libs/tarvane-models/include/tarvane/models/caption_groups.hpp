#pragma once
// Words heard on the timeline grouped into captions: what is on screen
// together, on at most two lines of at most 42 characters, a new caption
// after each sentence and at each pause, each caption on screen long enough
// to be read where the speech leaves the room.

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "tarvane/models/clip_words.hpp"

namespace tarvane::models {

struct CaptionRules {
  std::size_t line_length = 42;  // characters (code points)
  std::size_t lines = 2;
  double pause = 0.5;         // seconds of silence that end a caption
  double least_on_screen = 1.0;  // seconds, unless the next caption starts sooner
  // Timeline seconds no caption is held past: the timeline's end, which a
  // caption held past its last picture would push on into black.
  double until = std::numeric_limits<double>::infinity();
};

struct Caption {
  std::string text;  // its lines joined by '\n'
  double start = 0;  // timeline seconds, start < end
  double end = 0;
  friend bool operator==(const Caption&, const Caption&) = default;
};

// The captions of `words` (in timeline order), in order, none overlapping the
// next. A caption starts with its first word and ends with its last, held up
// to `least_on_screen` when the next starts later (and `until` allows).
// Words are trimmed of spaces; a word longer than a line takes lines of its
// own, cut at the line's length.
[[nodiscard]] std::vector<Caption> group_captions(std::span<const TimelineWord> words, const CaptionRules& rules = {});

// The rules with no caption held past the end of `timeline`, as captions
// are made for it.
[[nodiscard]] CaptionRules rules_within(const Timeline& timeline);

// The number of code points of UTF-8 text.
[[nodiscard]] std::size_t text_length(std::string_view text);

}  // namespace tarvane::models
