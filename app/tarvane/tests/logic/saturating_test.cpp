#include "logic/saturating.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tarvane::shell {
namespace {

struct RoundCase {
  double value;
  std::int32_t expected;
};

class RoundToI32Test : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToI32Test, DefinedForEveryInput) {
  EXPECT_EQ(round_to_i32(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundToI32Test,
    ::testing::Values(RoundCase{2.5, 3}, RoundCase{-2.5, -3}, RoundCase{2.49, 2},
                      RoundCase{std::numeric_limits<double>::quiet_NaN(), 0},
                      RoundCase{std::numeric_limits<double>::infinity(), kI32Max},
                      RoundCase{-std::numeric_limits<double>::infinity(), kI32Min},
                      RoundCase{1e300, kI32Max}, RoundCase{-1e300, kI32Min},
                      RoundCase{2147483647.4, kI32Max}, RoundCase{-2147483648.4, kI32Min}));

TEST(SaturatingTest, IntegerSumsAndClamps) {
  EXPECT_EQ(sat_add(kI32Max, 1), kI32Max);
  EXPECT_EQ(sat_sub(kI32Min, 1), kI32Min);
  EXPECT_EQ(clamp_ordered(5, 10, 0), 5);
  EXPECT_EQ(clamp_ordered(-5, 10, 0), 0);
  EXPECT_EQ(floor_to_i64(std::numeric_limits<double>::infinity()), kFrameLimit);
  EXPECT_EQ(ceil_to_i64(-std::numeric_limits<double>::infinity()), -kFrameLimit);
  EXPECT_EQ(floor_to_i64(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(floor_to_i64(-1.5), -2);
  EXPECT_EQ(ceil_to_i64(-1.5), -1);
}

}  // namespace
}  // namespace tarvane::shell
