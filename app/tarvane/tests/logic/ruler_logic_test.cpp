#include "logic/ruler_logic.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "logic/saturating.hpp"
#include "non_finite.hpp"

namespace tarvane::shell {
namespace {

// Frames between consecutive ticks and between labelled ticks, read back from
// the rows (x = origin + ppf * frame).
struct Steps {
  std::int64_t minor;
  std::int64_t major;
};

Steps steps_of(const std::vector<ui::RulerTick>& ticks, float ppf) {
  Steps s{0, 0};
  if (ticks.size() >= 2) s.minor = std::llround((ticks[1].x - ticks[0].x) / ppf);
  std::vector<float> majors;
  for (const auto& t : ticks) {
    if (t.major) majors.push_back(t.x);
  }
  if (majors.size() >= 2) s.major = std::llround((majors[1] - majors[0]) / ppf);
  return s;
}

struct RulerStepCase {
  float ppf;
  std::int32_t num;
  std::int32_t den;
  Steps expected;
};

class RulerStepTest : public ::testing::TestWithParam<RulerStepCase> {};

TEST_P(RulerStepTest, ChoosesSpacing) {
  const auto& c = GetParam();
  // Wide enough for two labelled ticks at every zoom of the table.
  const float width = 3.0f * 90.0f * static_cast<float>(c.expected.major) * c.ppf;
  const auto ticks = ruler_ticks(0.0f, std::min(width, 1e6f), c.ppf, c.num, c.den);
  const Steps s = steps_of(ticks, c.ppf);
  EXPECT_EQ(s.minor, c.expected.minor) << "ppf " << c.ppf;
  EXPECT_EQ(s.major, c.expected.major) << "ppf " << c.ppf;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RulerStepTest,
    ::testing::Values(RulerStepCase{100.0f, 30, 1, {1, 1}}, RulerStepCase{40.0f, 30, 1, {1, 3}},
                      RulerStepCase{10.0f, 30, 1, {2, 10}}, RulerStepCase{3.0f, 30, 1, {5, 30}},
                      RulerStepCase{1.0f, 30, 1, {15, 90}}, RulerStepCase{0.05f, 30, 1, {300, 1800}},
                      // No fraction of a second fits at 25 fps.
                      RulerStepCase{10.0f, 25, 1, {5, 25}},
                      // 1/1 never labels a fraction of a second.
                      RulerStepCase{100.0f, 1, 1, {1, 1}}, RulerStepCase{30.0f, 1, 1, {1, 3}},
                      // 2/1 labels single frames only when one is 90 px wide.
                      RulerStepCase{50.0f, 2, 1, {1, 2}}, RulerStepCase{95.0f, 2, 1, {1, 1}}));

TEST(RulerTicksTest, RowsOfTheWorkedExample) {
  const auto ticks = ruler_ticks(0.0f, 200.0f, 10.0f, 30, 1);
  ASSERT_EQ(ticks.size(), 14u);  // frames 0..26 step 2, the last three in the margin
  for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].x, 20.0f * float(i));
  EXPECT_EQ(ticks[0], (ui::RulerTick{"00:00", 0.0f, true}));
  EXPECT_EQ(ticks[1], (ui::RulerTick{"", 20.0f, false}));
  EXPECT_EQ(ticks[5], (ui::RulerTick{"10f", 100.0f, true}));
  EXPECT_EQ(ticks[10], (ui::RulerTick{"20f", 200.0f, true}));
}

TEST(RulerTicksTest, ScrolledViewStartsAtAMultipleOfTheMinorStep) {
  const auto ticks = ruler_ticks(-95.0f, 200.0f, 10.0f, 30, 1);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front().x, -55.0f);  // frame 4
}

TEST(RulerTicksTest, Labels) {
  // 0.05 px per frame at 30/1 labels every minute.
  const auto minutes = ruler_ticks(0.0f, 300.0f, 0.05f, 30, 1);
  ASSERT_GE(minutes.size(), 13u);
  EXPECT_EQ(minutes[6].label, "01:00");
  // Far to the right, hours show unpadded.
  const auto hours = ruler_ticks(-0.05f * 108000.0f, 300.0f, 0.05f, 30, 1);
  const auto hour = std::find_if(hours.begin(), hours.end(),
                                 [](const ui::RulerTick& t) { return t.label == "1:00:00"; });
  EXPECT_NE(hour, hours.end());
}

// At the far zooms Fit takes for hours of timeline, labels ten hours and
// then a day apart, never nearer than 90 px.
TEST(RulerTicksTest, FarZoomsLabelHoursAndDays) {
  struct Case {
    float ppf;
    std::int32_t fps;
    std::vector<std::string> labels;
  };
  for (const Case& c : {Case{0.0001f, 30, {"00:00", "10:00:00", "20:00:00"}},
                        Case{0.0000625f, 30, {"00:00", "24:00:00", "48:00:00"}},
                        Case{0.0000625f, 24, {"00:00", "24:00:00", "48:00:00"}}}) {
    std::vector<std::string> labels;
    std::vector<float> xs;
    for (const auto& t : ruler_ticks(0.0f, 400.0f, c.ppf, c.fps, 1)) {
      if (!t.major || labels.size() == c.labels.size()) continue;
      labels.push_back(t.label);
      xs.push_back(t.x);
    }
    EXPECT_EQ(labels, c.labels) << "ppf " << c.ppf << " at " << c.fps;
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_GE(xs[1] - xs[0], 90.0f) << "ppf " << c.ppf << " at " << c.fps;
  }
}

struct EmptyCase {
  float origin;
  float width;
  float ppf;
  std::int32_t num;
  std::int32_t den;
};

class RulerEmptyTest : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(RulerEmptyTest, GivesNoRows) {
  const auto& c = GetParam();
  EXPECT_TRUE(ruler_ticks(c.origin, c.width, c.ppf, c.num, c.den).empty());
}

using testing::kInf;
using testing::kNaN;

INSTANTIATE_TEST_SUITE_P(
    Cases, RulerEmptyTest,
    ::testing::Values(EmptyCase{0, 0, 10, 30, 1}, EmptyCase{0, 200, 0, 30, 1},
                      EmptyCase{0, 200, 10, 0, 1}, EmptyCase{0, 200, 10, 0, 0},
                      EmptyCase{0, 200, 10, 30, 0}, EmptyCase{0, 200, 10, -30, 1},
                      EmptyCase{kNaN, 200, 10, 30, 1}, EmptyCase{0, kInf, 10, 30, 1},
                      EmptyCase{0, 200, kNaN, 30, 1}, EmptyCase{0, 200, kInf, 30, 1}));

TEST(RulerTicksTest, ExtremeViewsStayBounded) {
  EXPECT_EQ(ruler_ticks(0.0f, 1e9f, 100.0f, 30, 1).size(), kMaxRulerTicks);
  EXPECT_EQ(ruler_ticks(0.0f, 1e30f, 1e-30f, 30, 1).size(), kMaxRulerTicks);
  EXPECT_LE(ruler_ticks(-3e38f, 3e38f, 1e-3f, kI32Max, 1).size(), kMaxRulerTicks);
  EXPECT_FALSE(ruler_ticks(-1e6f, 1e9f, 1e-3f, kI32Max, 1).empty());
  // Content far to the right of the view: nothing negative is walked.
  EXPECT_TRUE(ruler_ticks(1e30f, 100.0f, 1.0f, 30, 1).empty());
}

}  // namespace
}  // namespace tarvane::shell
