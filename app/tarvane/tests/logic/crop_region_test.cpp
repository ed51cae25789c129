/*
 * Checks how the amounts trimmed off four edges, as fractions of the picture, become the region
 * that is kept. Width is 1 - left - right and height 1 - top - bottom, neither going below 0.01.
 */
#include "logic/crop_region.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvane::shell {
namespace {

struct CropCase {
  float left, top, right, bottom;
  models::CropRect expected;
};

class CropRegionTest : public ::testing::TestWithParam<CropCase> {};

TEST_P(CropRegionTest, KeptRegionOfTheTrimmedEdges) {
  const auto& c = GetParam();
  EXPECT_EQ(crop_region(c.left, c.top, c.right, c.bottom), c.expected);
}

// Trimming 0.6 on both sides would leave -0.2, so the width is held at 0.01. A left of -0.2 gives
// a width of 1.2: there is no upper limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, CropRegionTest,
    ::testing::Values(CropCase{0.0f, 0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
                      // Over-trimmed: the smallest region the model keeps.
                      CropCase{0.6f, 0.0f, 0.6f, 0.0f, {0.6f, 0.0f, 0.01f, 1.0f}},
                      CropCase{0.25f, 0.5f, 0.25f, 0.0f, {0.25f, 0.5f, 0.5f, 0.5f}},
                      // Left and top pass unclamped.
                      CropCase{-0.2f, 1.5f, 0.0f, 0.0f, {-0.2f, 1.5f, 1.2f, 0.01f}}));

// A NaN compares false with everything, so a clamp with its operands the other way round could let
// it through to the size.
TEST(CropRegionTest, NanSideKeepsTheMinimum) {
  const auto r = crop_region(std::nanf(""), 0.0f, 0.0f, std::nanf(""));
  EXPECT_EQ(r.w, 0.01f);
  EXPECT_EQ(r.h, 0.01f);
  EXPECT_TRUE(std::isnan(r.x));
}

}  // namespace
}  // namespace tarvane::shell
