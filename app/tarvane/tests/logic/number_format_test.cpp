#include "logic/number_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tarvane::shell {
namespace {

TEST(NumberFormatTest, ParsesOnlyStrictLiterals) {
  struct Case {
    const char* text;
    std::optional<float> expected;
  };
  const Case cases[] = {
      {"5e1", 50.0f},   {"+7", 7.0f},     {".5", 0.5f},      {"5.", 5.0f},
      {"-2.25", -2.25f}, {"1E-2", 0.01f}, {"1e400", std::numeric_limits<float>::infinity()},
      {"1e-400", 0.0f}, {"12,5", {}},     {" 1", {}},         {"1 ", {}},
      {"3px", {}},      {"", {}},         {"+", {}},          {".", {}},
      {"1e", {}},       {"1e+", {}},      {"++1", {}},        {"0x10", {}},
      {"nan(1)", {}},   {"1_000", {}},    {"1.2.3", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = parse_number(c.text);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.expected);
    }
  }
  EXPECT_TRUE(std::signbit(*parse_number("-0")));
  EXPECT_TRUE(std::isnan(*parse_number("NaN")));
  EXPECT_EQ(*parse_number("-Infinity"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(*parse_number("INF"), std::numeric_limits<float>::infinity());
}

// What a field takes from typing: a literal too long for a float is still a
// number, the largest of its sign, which the field then holds at its end;
// the words for infinity and not-a-number are no number to type.
TEST(NumberFormatTest, ReadsTypedNumbers) {
  constexpr float largest = std::numeric_limits<float>::max();
  struct Case {
    std::string text;
    std::optional<float> expected;
  };
  const Case cases[] = {
      {"12", 12.0f},      {"-2.5", -2.5f},
      {"1e39", largest},  {"-1e39", -largest},
      {"1e400", largest}, {std::string(400, '9'), largest},
      {"1e-400", 0.0f},   {"inf", {}},
      {"-Infinity", {}},  {"nan", {}},
      {"abc", {}},        {"12,5", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_typed_number(c.text), c.expected);
  }
}

// The note under a field after a typing: the number it was held to, in the
// field's decimals and unit; "Not a number" for text that reads as none;
// nothing for a number taken as typed or for an emptied entry.
TEST(NumberFormatTest, NotesWhatATypedNumberBecame) {
  struct Case {
    std::string text;
    float held;
    int decimals;
    const char* unit;
    const char* note;
  };
  const float none = std::nanf("");
  const Case cases[] = {
      {"500", 100.0f, 0, "%", "Largest is 100 %"},
      {"-5", 0.0f, 0, "", "Smallest is 0"},
      {"9", 2.5f, 1, "s", "Largest is 2.5 s"},
      {std::string(400, '9'), 1280.0f, 0, "", "Largest is 1280"},
      {"12", 12.0f, 0, "%", ""},
      {"abc", none, 0, "%", "Not a number"},
      {"inf", none, 0, "", "Not a number"},
      {"12 px", none, 0, "", "Not a number"},
      {"", none, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(typed_number_note(c.text, c.held, c.decimals, c.unit), c.note);
  }
}

TEST(NumberFormatTest, FixedDecimalsRoundHalvesAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* away;
    const char* even;
  };
  const Case cases[] = {
      {2.25, 1, "2.3", "2.2"},       {0.125, 2, "0.13", "0.12"},   {-0.125, 2, "-0.13", "-0.12"},
      {20000000.0, 0, "20000000", "20000000"}, {12.6, 0, "13", "13"}, {9.995, 2, "9.99", "9.99"},
      {9.5, 0, "10", "10"},          {99.96, 1, "100.0", "100.0"}, {-0.0, 0, "-0", "-0"},
      {-0.001, 2, "-0.00", "-0.00"}, {0.5, 0, "1", "0"},           {1.5, 0, "2", "2"},
      {std::numeric_limits<double>::infinity(), 2, "inf", "inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(format_fixed(c.value, c.decimals), c.away);
    EXPECT_EQ(format_fixed_half_even(c.value, c.decimals), c.even);
  }
  EXPECT_EQ(format_fixed(std::nan(""), 1), "nan");
}

TEST(NumberFormatTest, ShortestTextReadsBackAsTheSameFloat) {
  EXPECT_EQ(format_shortest(0.1f), "0.1");
  EXPECT_EQ(format_shortest(1.0f / 3.0f), "0.33333334");
  EXPECT_EQ(format_shortest(-0.0f), "-0");
}

TEST(NumberFormatTest, RoundedValueTextHasNoTrailingZerosOrExponent) {
  struct Case {
    float value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {200.0f, 0, "200"},     {2.5f, 2, "2.5"},         {0.125f, 2, "0.13"},
      {2.25f, 1, "2.3"},      {-0.4f, 0, "0"},          {1.05f, 1, "1"},
      {12.6f, 0, "13"},       {0.125f, 3, "0.13"},      {0.125f, -1, "0.13"},
      {20000000.0f, 0, "20000000"},                     {1e-5f, 2, "0"},
      {-0.0f, 0, "0"},        {-0.004f, 2, "0"},        {-2.98e-8f, 0, "0"},
      {std::numeric_limits<float>::infinity(), 0, "inf"},
      {-std::numeric_limits<float>::infinity(), 2, "-inf"},
      {std::nanf(""), 1, "NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(format_rounded(c.value, c.decimals), c.text);
  }
}

TEST(NumberFormatTest, AlphaByteRoundsExactHalvesDown) {
  const std::pair<float, int> cases[] = {{0.1f, 25},  {0.2f, 51},  {0.3f, 76},  {0.33f, 84},
                                         {0.35f, 89}, {0.85f, 217}, {0.9f, 229}, {0.13f, 33},
                                         {-1.0f, 0},  {2.0f, 255},  {std::nanf(""), 0}};
  for (const auto& [alpha, expected] : cases) {
    SCOPED_TRACE(alpha);
    EXPECT_EQ(alpha_byte(alpha), expected);
  }
  EXPECT_EQ(bump(2147483647), 2147483647);
  EXPECT_EQ(bump(41), 42);
}

}  // namespace
}  // namespace tarvane::shell
