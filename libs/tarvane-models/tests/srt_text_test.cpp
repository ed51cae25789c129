/*
 * Checks the SRT writer and reader against each other and against fixed text. Captions hold
 * seconds as doubles and text with LF breaks, while the written form has CRLF endings and
 * millisecond times. The reader is then given looser input than the writer produces, and last
 * input it must refuse, where both the line and the wording of the error are pinned.
 */
#include "tarvane/models/srt_text.hpp"

#include <gtest/gtest.h>

namespace tarvane::models {
namespace {

TEST(SrtText, WrittenCuesReadBackAlike) {
  // The second start, 3661.001 s, is 1 h, 1 min, 1 s and 1 ms, so it fills every field of
  // 01:01:01,001.
  const std::vector<Caption> captions = {{"Hello there.", 0.5, 1.75}, {"Two\nlines \xc3\xa9", 3661.001, 3662.5}};
  const std::string text = write_srt(captions);
  EXPECT_EQ(text,
            "1\r\n00:00:00,500 --> 00:00:01,750\r\nHello there.\r\n\r\n"
            "2\r\n01:01:01,001 --> 01:01:02,500\r\nTwo\r\nlines \xc3\xa9\r\n\r\n");
  const auto back = read_srt(text);
  ASSERT_TRUE(back.has_value()) << back.error().message();
  ASSERT_EQ(back->size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ((*back)[i].text, captions[i].text);
    // A time such as 3661.001 has no exact double, so the times are compared within far less than
    // a millisecond.
    EXPECT_NEAR((*back)[i].start, captions[i].start, 1e-9);
    EXPECT_NEAR((*back)[i].end, captions[i].end, 1e-9);
  }
}

TEST(SrtText, BlankLinesAndEmptyCaptionsMakeNoCue) {
  // A blank line ends a cue, so one inside a caption has to be dropped when writing. The caption
  // of only whitespace takes no number either: the second caption is written as cue 1.
  const std::vector<Caption> captions = {{" \n", 0, 1}, {"a\n\n b ", 1, 2}};
  EXPECT_EQ(write_srt(captions), "1\r\n00:00:01,000 --> 00:00:02,000\r\na\r\nb\r\n\r\n");
}

TEST(SrtText, ForgivingOfCommonForms) {
  // A byte-order mark, LF endings, '.' before the milliseconds, extra blank
  // lines, a player's position hints.
  const auto cues = read_srt("\xef\xbb\xbf\n\n1\n00:00:01.000 --> 00:00:02,000 X1:10 X2:20\nA\n\n\n2\n00:00:03,000 --> 00:00:04,000\nB");
  ASSERT_TRUE(cues.has_value()) << cues.error().message();
  ASSERT_EQ(cues->size(), 2u);
  EXPECT_EQ((*cues)[0].text, "A");
  EXPECT_EQ((*cues)[1].start, 3.0);
}

// Subtitle files as other programs write them: the players' markup, the
// legacy Windows code page, UTF-16 with its byte-order mark.
TEST(SrtText, MarkupAndOtherEncodingsAreReadAsTheirText) {
  const std::string cue = "1\r\n00:00:00,500 --> 00:00:02,500\r\n";
  const auto utf16 = [](std::string_view ascii, bool little) {
    std::string out = little ? "\xff\xfe" : "\xfe\xff";
    // The braces build a two-byte string; with parentheses, c would be taken as a repeat count.
    // Padding with a zero byte is valid UTF-16 for ASCII input only.
    for (const char c : ascii) out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  const struct {
    std::string file;
    // A line left empty once its tags are removed, like <s></s>, vanishes without ending the cue.
    const char* text;
  } cases[] = {
      {cue + "<i>Welcome back</i> to the <B>show</B>.\r\n", "Welcome back to the show."},
      {cue + "{\\an8}<font color=\"#ffff00\">Today</font> we say a < b {and} "
             "<u>c</u>\r\n<s></s>\r\nend\r\n",
       "Today we say a < b {and} c\nend"},
      {cue + "Caf\xe9 au lait, \x93na\xefve\x94 se\xf1or.\r\n",
       "Caf\xc3\xa9 au lait, \xe2\x80\x9cna\xc3\xafve\xe2\x80\x9d se\xc3\xb1or."},
      {utf16(cue + "Hello there.\r\n", true), "Hello there."},
      {utf16(cue + "Hello there.\r\n", false), "Hello there."},
  };
  for (const auto& c : cases) {
    const auto got = read_srt(c.file);
    ASSERT_TRUE(got.has_value()) << c.text << ": " << got.error().message();
    ASSERT_EQ(got->size(), 1u) << c.text;
    EXPECT_EQ((*got)[0].text, c.text);
    EXPECT_EQ((*got)[0].start, 0.5) << c.text;
  }
}

TEST(SrtText, MalformedTextIsRefusedWithItsLine) {
  const struct {
    const char* text;
    std::size_t line;
    const char* reason;
  } cases[] = {
      {"", 1, "there is no cue in the file"},
      {"hello\n", 1, "a cue's number was expected, not \"hello\""},
      {"1\n00:00:01,000 00:00:02,000\nA\n", 2,
       "\"00:00:01,000 00:00:02,000\" is not the cue's times (00:00:01,000 --> 00:00:02,500)"},
      {"1\n00:00:01,000 --> 00:00:02\nA\n", 2,
       "\"00:00:01,000 --> 00:00:02\" is not the cue's times (00:00:01,000 --> 00:00:02,500)"},
      {"1\n00:00:01,000 --> 00:61:02,000\nA\n", 2,
       "\"00:00:01,000 --> 00:61:02,000\" is not the cue's times (00:00:01,000 --> 00:00:02,500)"},
      {"1\n00:00:02,000 --> 00:00:01,000\nA\n", 2, "the cue ends before it starts"},
      {"1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\n\n", 6, "the cue has no text"},
      {"1\n\nA\n", 2, "the cue's times (00:00:01,000 --> 00:00:02,500) are missing"},
  };
  for (const auto& c : cases) {
    const auto got = read_srt(c.text);
    ASSERT_FALSE(got.has_value()) << c.text;
    EXPECT_EQ(got.error().line, c.line) << c.text;
    EXPECT_EQ(got.error().reason, c.reason) << c.text;
  }
}

}  // namespace
}  // namespace tarvane::models
