/*
 * Checks that numbers become the shortest decimal text that still reads back as the same value,
 * and the digits and exponent behind that text.
 */
#include "tarvane/support/float_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace tarvane::support;

TEST(FloatText, ShortestDecimalNeverWritesAnExponent) {
  const struct {
    double value;
    std::string text;
  } cases[] = {
      {2.0, "2"},
      {0.5, "0.5"},
      {-1.25, "-1.25"},
      {0.0, "0"},
      {-0.0, "-0"},
      {1e-7, "0.0000001"},
      {1e21, "1000000000000000000000"},
      {123456.789, "123456.789"},
      {0.1 + 0.2, "0.30000000000000004"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  // Text is compared, not numbers, so the sign of -0.0 counts and NaN can be checked although it
  // equals nothing.
  for (const auto& c : cases) EXPECT_EQ(shortest_decimal(c.value), c.text) << c.text;
}

TEST(FloatText, FloatsUseTheirOwnShortestDigits) {
  EXPECT_EQ(shortest_decimal(0.1f), "0.1");
  // Widening keeps the float's exact value, and a double needs more digits to tell it from its
  // neighbours.
  EXPECT_EQ(shortest_decimal(static_cast<double>(0.1f)), "0.10000000149011612");
  EXPECT_EQ(shortest_decimal(90.0f), "90");
}

TEST(FloatText, DigitsAndExponentOfTheFirstDigit) {
  const ShortestDigits d = shortest_digits(-1.5e13);
  EXPECT_TRUE(d.negative);
  EXPECT_EQ(d.digits, "15");
  // The value is 1.5 x 10^13: the exponent belongs to the first digit, not to the end of "15".
  EXPECT_EQ(d.exponent, 13);
  // Trailing zeros are not digits here: 90 is 9 x 10^1.
  EXPECT_EQ(shortest_digits(90.0f).digits, "9");
  EXPECT_EQ(shortest_digits(90.0f).exponent, 1);
}
