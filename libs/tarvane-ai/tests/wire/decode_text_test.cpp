// How offending values are described inside decoder messages.

#include "wire/codec.hpp"
#include "wire/decode_text.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tarvane::ai::wire::detail {
namespace {

using json = nlohmann::json;

TEST(DecodeText, FloatTextIsShortestPlainDecimal) {
  struct Case {
    double value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {1.5, "1.5"},
      {4.0, "4.0"},
      {1e3, "1000.0"},
      {0.1, "0.1"},
      {-0.5, "-0.5"},
      {-0.0, "-0.0"},
      {1e-7, "0.0000001"},
      {123.456, "123.456"},
      {1e21, "1000000000000000000000.0"},
      {2.5e-3, "0.0025"},
      {1e300, "1" + std::string(300, '0') + ".0"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(float_text(c.value), c.text) << c.value;
  EXPECT_EQ(float_text(std::nan("")), "NaN");
}

TEST(DecodeText, DescribesEveryKindOfValue) {
  struct Case {
    json value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {json(nullptr), "null"},
      {json(true), "boolean `true`"},
      {json(false), "boolean `false`"},
      {json::parse("-3"), "integer `-3`"},
      {json::parse("18446744073709551615"), "integer `18446744073709551615`"},
      {json::parse("4e0"), "floating point `4.0`"},
      {json::parse("2.5"), "floating point `2.5`"},
      {json("plain"), "string \"plain\""},
      {json("a\"b\\c\td\re\nf"), "string \"a\\\"b\\\\c\\td\\re\\nf\""},
      {json(std::string("x\x01y\x7f", 4)), "string \"x\\u{1}y\\u{7f}\""},
      {json("caf\u00e9 \u2014 ok"), "string \"caf\u00e9 \u2014 ok\""},
      {json::array({1}), "sequence"},
      {json::object({{"a", 1}}), "map"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe_found(c.value), c.text) << c.value.dump();
}

TEST(DecodeText, InvalidUtf8IsReplacedNotPassedOn) {
  // A value built in code may hold bytes that are not UTF-8; the message must stay
  // writable as JSON.
  EXPECT_NO_THROW((void)json(describe_found(json(std::string("\xc3", 1)))).dump());
}

}  // namespace
}  // namespace tarvane::ai::wire::detail


namespace tarvane::ai::wire::detail {
namespace {

// Only a member list that was not a parsed JSON object can name a field twice.
TEST(DecodeText, DuplicateMemberIsRefused) {
  std::vector<std::pair<std::string_view, nlohmann::json>> members;
  members.emplace_back("clip", 1);
  members.emplace_back("clip", 2);
  members.emplace_back("at", 0.5);
  auto record = decode_members<SplitClip>(members);
  ASSERT_FALSE(record.has_value());
  EXPECT_EQ(record.error().message(), "duplicate field `clip`");
}

}  // namespace
}  // namespace tarvane::ai::wire::detail
