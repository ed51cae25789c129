#include "logic/speed_choices.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

namespace tarvane::shell {
namespace {

struct SpeedCase {
  float speed;
  std::string_view label;
  SpeedFraction fraction;
};

class SpeedChoicesTest : public ::testing::TestWithParam<SpeedCase> {};

// The label shown for a speed and the fraction that sends it again.
TEST_P(SpeedChoicesTest, LabelAndFractionOfASpeed) {
  const auto& c = GetParam();
  EXPECT_EQ(rate_label(c.speed), c.label);
  EXPECT_EQ(speed_fraction(c.speed), c.fraction);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedChoicesTest,
    ::testing::Values(SpeedCase{1.0f, "1x", {1, 1}}, SpeedCase{0.5f, "0.5x", {1, 2}},
                      SpeedCase{0.75f, "0.75x", {3, 4}}, SpeedCase{2.0f, "2x", {2, 1}},
                      // Within 0.001 a speed is the listed rate, sent exactly.
                      SpeedCase{1.0009f, "1x", {1, 1}}, SpeedCase{0.7499f, "0.75x", {3, 4}},
                      SpeedCase{1.0011f, "", {100, 100}}, SpeedCase{1.25f, "", {125, 100}},
                      SpeedCase{4.0f / 3.0f, "", {133, 100}},
                      // 212.5 hundredths: the half goes away from zero.
                      SpeedCase{2.125f, "", {213, 100}},
                      // Too slow for hundredths: 0, which the model refuses.
                      SpeedCase{0.004f, "", {0, 100}},
                      SpeedCase{std::numeric_limits<float>::quiet_NaN(), "", {0, 100}},
                      SpeedCase{1e30f, "", {2147483647, 100}}));

TEST(SpeedChoicesTest, ChosenLabelsGiveTheirFractionAnyOtherTextOneToOne) {
  const struct {
    std::string_view label;
    SpeedFraction fraction;
  } cases[] = {{"1.5x", {3, 2}}, {"0.25x", {1, 4}}, {"4x", {4, 1}},
               {"1.5X", {1, 1}}, {"Custom", {1, 1}}, {"", {1, 1}}};
  for (const auto& c : cases) EXPECT_EQ(rate_fraction(c.label), c.fraction) << c.label;
  // Every offered rate reads back as its own label.
  for (const auto label : rate_labels()) {
    const auto f = rate_fraction(label);
    EXPECT_EQ(rate_label(static_cast<float>(static_cast<double>(f.num) / f.den)), label);
  }
}

// Footage of at least twice the timeline's rate offers the speed that shows
// each of its pictures once, among the listed rates in order of speed.
TEST(SpeedChoicesTest, HighFrameRatesOfferTheSpeedThatShowsEveryPictureOnce) {
  const struct {
    SpeedFraction media, timeline;
    std::optional<SpeedFraction> speed;
    std::string_view label;
    std::size_t at;  // its place among the options
  } cases[] = {
      {{120, 1}, {24, 1}, SpeedFraction{1, 5}, "0.2x", 0},
      {{60, 1}, {24, 1}, SpeedFraction{2, 5}, "0.4x", 1},
      {{50, 1}, {24, 1}, SpeedFraction{12, 25}, "0.48x", 1},
      {{60000, 1001}, {24000, 1001}, SpeedFraction{2, 5}, "0.4x", 1},
      {{240, 1}, {30, 1}, SpeedFraction{1, 8}, "0.125x", 0},
      {{60, 1}, {30, 1}, SpeedFraction{1, 2}, "0.5x", 1},    // a listed rate: offered once
      {{120, 1}, {30, 1}, SpeedFraction{1, 4}, "0.25x", 0},
      {{48, 1}, {24, 1}, SpeedFraction{1, 2}, "0.5x", 1},
      {{47, 1}, {24, 1}, std::nullopt, "", 0},  // less than twice
      {{30, 1}, {24, 1}, std::nullopt, "", 0},
      {{0, 1}, {24, 1}, std::nullopt, "", 0},
      {{120, 1}, {24, 0}, std::nullopt, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.media.num) + "/" + std::to_string(c.media.den) + " on " +
                 std::to_string(c.timeline.num));
    const auto speed = every_picture_speed(c.media, c.timeline);
    EXPECT_EQ(speed, c.speed);
    const auto labels = rate_labels(speed);
    if (!speed) {
      EXPECT_EQ(labels.size(), rate_labels().size());
      continue;
    }
    const float ratio = static_cast<float>(static_cast<double>(speed->num) / speed->den);
    const bool listed = rate_label(ratio) != "";
    EXPECT_EQ(labels.size(), rate_labels().size() + (listed ? 0 : 1));
    ASSERT_LT(c.at, labels.size());
    EXPECT_EQ(labels[c.at], c.label);
    EXPECT_EQ(rate_label(ratio, speed), c.label);
    // Chosen and sent again as that exact fraction.
    EXPECT_EQ(rate_fraction(c.label, speed), listed ? rate_fraction(c.label) : *speed);
    EXPECT_EQ(speed_fraction(ratio, speed), listed ? speed_fraction(ratio) : *speed);
  }
  // Without such footage the choices are the table's.
  EXPECT_EQ(rate_labels(std::nullopt), std::vector<std::string>(rate_labels().begin(), rate_labels().end()));
  EXPECT_EQ(rate_fraction("0.2x", std::nullopt), (SpeedFraction{1, 1}));
}

TEST(SpeedChoicesTest, PresetLabelsGiveTheirIdsAnyOtherTextNoRamp) {
  const struct {
    std::string_view label, id;
  } cases[] = {{"Ramp up", "ramp_up"}, {"Ramp down", "ramp_down"}, {"Montage", "montage"},
               {"Hero", "hero"},       {"Bullet", "bullet"},       {"Normal", ""},
               {"hero", ""},           {"Custom", ""},             {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(ramp_preset_id(c.label), c.id) << c.label;
}

}  // namespace
}  // namespace tarvane::shell
