/*
 * Shows TARVANE_TRY inside a function returning std::expected: a value is unwrapped into a field,
 * while an error leaves parse_pair at once with its text.
 */
#include "tarvane/support/try.hpp"

#include <gtest/gtest.h>

#include <expected>
#include <string>

namespace {

std::expected<int, std::string> parse_digit(char c) {
  if (c < '0' || c > '9') return std::unexpected(std::string("not a digit: ") + c);
  return c - '0';
}

struct Pair {
  int tens = 0;
  int ones = 0;
};

std::expected<Pair, std::string> parse_pair(const char* text) {
  Pair out;
  out.tens = TARVANE_TRY(parse_digit(text[0]));
  // The terminator is no digit, so "7" skips this and keeps ones at 0.
  if (text[1] != '\0') out.ones = TARVANE_TRY(parse_digit(text[1]));
  return out;
}

}  // namespace

TEST(Try, GivesTheValueOrReturnsTheFirstError) {
  const auto good = parse_pair("42");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->tens, 4);
  EXPECT_EQ(good->ones, 2);
  EXPECT_EQ(parse_pair("x2").error(), "not a digit: x");
  EXPECT_EQ(parse_pair("4y").error(), "not a digit: y");
  EXPECT_EQ(parse_pair("7")->tens, 7);
}
