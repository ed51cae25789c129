// Moving every clip from a time on across all tracks, linked clips in step,
// as one undo step or not at all.

#include <gtest/gtest.h>

#include "engine_fixture.hpp"

using namespace tarvane;
using namespace tarvane::engine;
using models::ClipId;
using models::ModelError;

class ShiftForwardTest : public test_support::EngineTest {
 protected:
  //   picture  |a 0..60|b 60..120|
  //   sound    |c 0..40|  |s 50..130|  |d 150..200|
  // s is b's sound, starting 10 ticks before it.
  void SetUp() override {
    EngineTest::SetUp();
    picture = add_track();
    sound = add_track(models::TrackKind::Audio);
    const models::MediaId media = add_media(3000, true);
    a = add_clip(picture, media, 0, 60);
    b = add_clip(picture, media, 60, 60, 100);
    c = add_clip(sound, media, 0, 40);
    s = add_clip(sound, media, 50, 80, 90);
    d = add_clip(sound, media, 150, 50, 500);
    ASSERT_TRUE(engine->apply(act::LinkClips{{b, s}}));
  }

  std::vector<std::int64_t> starts() const {
    std::vector<std::int64_t> out;
    for (ClipId id : {a, b, c, s, d}) out.push_back(clip(id).timeline.start.value);
    return out;
  }

  models::TrackId picture, sound;
  ClipId a, b, c, s, d;
};

TEST_F(ShiftForwardTest, MovesEveryTrackFromTheTimeOnOrNothing) {
  struct Case {
    std::int64_t from, delta;
    std::vector<std::int64_t> starts;  // a b c s d after, or empty when refused
    std::string refusal;
  };
  const std::vector<Case> cases = {
      // b's sound starts before the time and still moves with it.
      {60, 30, {0, 90, 0, 80, 180}, ""},
      {100, -20, {0, 60, 0, 50, 130}, ""},
      {0, 7, {7, 67, 7, 57, 157}, ""},
      {55, -10, {}, ModelError::overlap(picture).message()},
      {100, -40, {}, ModelError::overlap(sound).message()},
      {0, -1, {}, ModelError::invalid_time_range().message()},
      {201, 5, {}, ModelError::invalid_time_range().message()},
      {60, 0, {}, ModelError::invalid_time_range().message()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "from " << k.from << " by " << k.delta);
    const models::Project before = engine->project();
    auto out = engine->apply(act::ShiftForward{t(k.from), t(k.delta)});
    if (k.starts.empty()) {
      ASSERT_FALSE(out);
      EXPECT_EQ(out.error().message(), k.refusal);
      EXPECT_EQ(engine->project(), before);
      continue;
    }
    ASSERT_TRUE(out) << out.error().message();
    EXPECT_EQ(starts(), k.starts);
    const models::Project after = engine->project();
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project(), before);
    ASSERT_TRUE(engine->redo());
    EXPECT_EQ(engine->project(), after);
    ASSERT_TRUE(engine->undo());
  }
}
