/*
 * Tests group_captions, which joins timed words into captions of up to two lines of 42 characters.
 * The first test compares exact texts and times for small inputs, one rule at a time. The second
 * runs 300 words of mixed lengths through it and checks only the limits: line length, line count,
 * a positive duration and no overlap. The helper spoken lays words out in time for both.
 */
#include "tarvane/models/caption_groups.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvane::models {
namespace {

// Words of one second each, `gap` seconds apart, from 0.
std::vector<TimelineWord> spoken(const std::vector<std::string>& texts, double gap = 0.1, double length = 0.3) {
  // Each word lasts `length` seconds and the next starts `gap` after its end; with the defaults
  // they start at 0, 0.4 and 0.8.
  std::vector<TimelineWord> out;
  double at = 0;
  for (const std::string& t : texts) {
    out.push_back({t, at, at + length});
    at += length + gap;
  }
  return out;
}

TEST(CaptionGroups, LinesSentencesPausesAndTimes) {
  const std::string x40(40, 'x');
  // A short caption is held for a second unless the next one starts sooner: "Hello there" is
  // spoken by 0.7 and stays until 1.0, while "Hi." gives way at 0.5, where "We" starts.
  const struct {
    const char* what;
    std::vector<TimelineWord> words;
    std::vector<Caption> captions;
    CaptionRules rules = {};
  } cases[] = {
      {"a few words are one caption held for a second", spoken({" Hello", "there "}), {{"Hello there", 0, 1.0}}},
      {"a sentence's end starts the next caption",
       spoken({"Hi.", "We", "launch", "soon!"}, 0.1, 0.4),
       {{"Hi.", 0, 0.5}, {"We launch soon!", 0.5, 1.9}}},
      {"a pause of half a second starts the next caption",
       {{"one", 0, 0.4}, {"two", 0.9, 1.2}, {"three", 1.6, 2.0}},
       {{"one", 0, 0.9}, {"two three", 0.9, 2.0}}},
      {"a pause just under half a second does not",
       {{"one", 0, 0.4}, {"two", 0.89, 1.2}},
       {{"one two", 0, 1.2}}},
      {"42 characters fit a line, a second line follows, then a new caption",
       {{x40, 0, 1}, {"a", 1, 2}, {"b", 2, 3}, {x40, 3, 4}, {"c", 4, 5}},
       {{x40 + " a\nb " + x40, 0, 4}, {"c", 4, 5}}},
      {"a long caption ends with its last word", spoken({"a", "b", "c"}, 0.1, 0.45), {{"a b c", 0, 1.55}}},
      {"a word longer than a line takes lines of its own", {{std::string(50, 'y'), 0, 2}},
       {{std::string(42, 'y') + "\n" + std::string(8, 'y'), 0, 2}}},
      {"characters, not bytes: 39 letters, a space and two accented letters fit a line",
       {{std::string(39, 'z'), 0, 1}, {"\xc3\xa9\xc3\xa9", 1, 2}},
       {{std::string(39, 'z') + " \xc3\xa9\xc3\xa9", 0, 2}}},
      {"a sentence end inside quotes", spoken({"\"Go.\"", "Now"}, 0.1, 0.4), {{"\"Go.\"", 0, 0.5}, {"Now", 0.5, 1.5}}},
      {"empty words are left out", {{" ", 0, 1}, {"ok", 1, 1.5}}, {{"ok", 1, 2.0}}},
      {"the last caption is held no later than the timeline's end",
       {{"bye", 9.5, 9.8}},
       {{"bye", 9.5, 10.0}},
       {.until = 10.0}},
  };
  for (const auto& c : cases) {
    const auto got = group_captions(c.words, c.rules);
    // Stops at a wrong count, because the loop below uses the same index for both lists.
    ASSERT_EQ(got.size(), c.captions.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.captions[i].text) << c.what << " #" << i;
      // Starts and ends are sums of fractions such as 0.1, which are not exact in binary, hence
      // the tolerance.
      EXPECT_NEAR(got[i].start, c.captions[i].start, 1e-9) << c.what << " #" << i;
      EXPECT_NEAR(got[i].end, c.captions[i].end, 1e-9) << c.what << " #" << i;
    }
  }
  EXPECT_TRUE(group_captions({}).empty());
}

TEST(CaptionGroups, NoLineIsLongerThanTheRuleAndNoCaptionOverlapsTheNext) {
  std::vector<std::string> texts;
  // Lengths run from 1 to 11 letters, and every thirteenth word, the first included, ends a
  // sentence.
  for (int i = 0; i < 300; ++i) texts.push_back(std::string(1 + (i * 7) % 11, 'a' + i % 26) + (i % 13 == 0 ? "." : ""));
  // The gap is about 0.093 s, well under the half second that would split captions, so sentence
  // ends and full lines do the splitting.
  const auto captions = group_captions(spoken(texts, 0.05 + (0.1 * 3) / 7, 0.25));
  ASSERT_FALSE(captions.empty());
  for (std::size_t i = 0; i < captions.size(); ++i) {
    std::size_t lines = 1;
    std::size_t length = 0;
    // Counts bytes, which are characters here because the words are plain ASCII.
    for (const char ch : captions[i].text) {
      if (ch == '\n') {
        ++lines;
        length = 0;
      } else {
        EXPECT_LE(++length, 42u);
      }
    }
    EXPECT_LE(lines, 2u);
    EXPECT_LT(captions[i].start, captions[i].end);
    if (i + 1 < captions.size()) {
      // A caption may end exactly where the next one starts.
      EXPECT_LE(captions[i].end, captions[i + 1].start);
    }
  }
}

}  // namespace
}  // namespace tarvane::models
