// A duck's keys are told apart from the user's, so that the next duck
// replaces them and never lowers the music twice.

#include "tarvane/models/ducking.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tarvane::models {
namespace {

// A dip from tick 100 to 200 to a third of the level.
const std::vector<DuckGain> kDip{{0, 1.0f}, {100, 1.0f}, {110, 0.34f}, {200, 0.34f}, {230, 1.0f}, {299, 1.0f}};

TEST(Ducking, ADuckOfADuckedVolumeGivesWhatTheFirstGave) {
  const struct {
    const char* name;
    Param own;
  } cases[] = {
      {"a constant", Param::constant(0.8f)},
      {"user keys inside and outside the dip",
       Param::keyframed({{0, 1.0f, {}}, {150, 0.5f, Easing::ease_in()}, {260, 0.9f, {}}})},
      {"a user key on a gain point", Param::keyframed({{110, 0.6f, {}}, {280, 0.6f, {}}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Param once = with_ducking(c.own, kDip);
    EXPECT_EQ(without_ducking(once), c.own);
    EXPECT_EQ(with_ducking(without_ducking(once), kDip), once);
    // The dip lowers the own level and nothing else.
    for (std::int64_t tick = 0; tick < 300; tick += 7) {
      const float own = c.own.sample(static_cast<double>(tick), 1.0f);
      const float ducked = once.sample(static_cast<double>(tick), 1.0f);
      if (tick <= 100 || tick >= 230) {
        EXPECT_NEAR(ducked, own, 0.03f) << tick;
      }
      if (tick >= 110 && tick <= 200) {
        EXPECT_NEAR(ducked, own * 0.34f, 0.03f) << tick;
      }
    }
  }
}

TEST(Ducking, UserKeysStayTheUsersAndADuckMovedElsewhereLeavesNoTrace) {
  const Param own = Param::keyframed({{0, 1.0f, {}}, {150, 0.5f, Easing::ease_in()}});
  const Param once = with_ducking(own, kDip);
  // Keys at 0 (the user's, over the gain point there), 100, 110, 150, ...
  const Keyframe& lowered = once.keyframes()->at(3);
  EXPECT_EQ(lowered.t, 150);
  EXPECT_FLOAT_EQ(lowered.v, 0.5f * 0.34f);
  EXPECT_EQ(lowered.own, 0.5f);
  EXPECT_FALSE(lowered.ducking);
  EXPECT_EQ(lowered.e, Easing::ease_in());

  const std::vector<DuckGain> later{{0, 1.0f}, {250, 1.0f}, {260, 0.34f}, {299, 0.34f}};
  EXPECT_EQ(with_ducking(without_ducking(once), later), with_ducking(own, later));
}

TEST(Ducking, AKeyTheUserSetsOnADucksKeyBecomesTheUsers) {
  Param volume = with_ducking(Param::constant(1.0f), kDip);
  // A new easing alone leaves the key the duck's.
  volume.upsert_keyframe(110, Easing::ease_out(), volume.sample(110.0));
  volume.upsert_keyframe(200, Easing{}, 0.7f);
  const Param own = without_ducking(volume);
  ASSERT_NE(own.keyframes(), nullptr);
  EXPECT_EQ(*own.keyframes(), (Param::Keyframes{{200, 0.7f, {}}}));
}

}  // namespace
}  // namespace tarvane::models
