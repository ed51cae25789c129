/*
 * Pins down how broken UTF-8 is detected and repaired: byte strings go through the validity check
 * and the repair, through a decode and encode round trip, and through path text. Both repair and
 * decoding put U+FFFD where bytes cannot be read.
 */
#include "tarvane/support/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tarvane::support;

namespace {

struct Case {
  std::string bytes;
  bool valid;
  std::string repaired;
};

const std::string kFffd = "\xEF\xBF\xBD";

}  // namespace

TEST(Utf8, ValidityAndRepairFollowTheMaximalSubpartRule) {
  // The split literal keeps 'b' out of the hex escape, and the explicit length 6 keeps the text
  // past the NUL. F4 allows no 90 after it, so that sequence fails byte by byte and gives four
  // replacements.
  const Case cases[] = {
      {"", true, ""},
      {"plain ascii", true, "plain ascii"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAC", true,
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAC"},
      {"a\xFF"
       "b",
       false, "a" + kFffd + "b"},
      {"\xFF\xFE", false, kFffd + kFffd},
      {"\xE2\x82", false, kFffd},  // cut-off three-byte sequence: one subpart
      {"\xE2\x82x", false, kFffd + "x"},
      {"\xC0\xAF", false, kFffd + kFffd},                          // overlong '/'
      {"\xED\xA0\x80", false, kFffd + kFffd + kFffd},              // surrogate U+D800
      {"\xF4\x90\x80\x80", false, kFffd + kFffd + kFffd + kFffd},  // past U+10FFFF
      {"\x80", false, kFffd},
      {std::string("nul\0in", 6), true, std::string("nul\0in", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
    EXPECT_EQ(to_valid_utf8(c.bytes), c.repaired);
    EXPECT_TRUE(is_valid_utf8(to_valid_utf8(c.bytes)));
  }
}

TEST(Utf8, CodePointsDecodeAndEncodeBack) {
  const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC\xFF";
  std::size_t i = 0;
  // next_code_point must move i forward itself, even over the bad FF, or the loop would not end.
  std::u32string points;
  while (i < text.size()) points += next_code_point(text, i);
  EXPECT_EQ(points, (std::u32string{U'A', U'\u00E9', U'\u20AC', U'\U0001F3AC', U'\uFFFD'}));
  std::string back;
  for (char32_t p : points) append_utf8(back, p);
  EXPECT_EQ(back, to_valid_utf8(text));
}

TEST(Utf8, PathTextRepairsRawBytes) {
  EXPECT_EQ(path_text(std::filesystem::path("/tmp/clip\xFF.mov")), "/tmp/clip" + kFffd + ".mov");
  EXPECT_EQ(path_text(std::filesystem::path("/tmp/r\xC3\xA9sum\xC3\xA9.mov")),
            "/tmp/r\xC3\xA9sum\xC3\xA9.mov");
}
