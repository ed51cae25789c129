#include <gtest/gtest.h>

#include "engine_fixture.hpp"

using namespace tarvane;
using namespace tarvane::engine;
using models::ClipId;

namespace {

std::int64_t source_start(const models::Clip& c) { return c.content.media()->source.start.value; }
std::int64_t source_length(const models::Clip& c) { return c.content.media()->source.duration.value; }
// The refusal of an edit that would take every frame of `clip`.
std::string left_empty(ClipId clip) {
  return "invalid parameter: ClipId#" + std::to_string(clip.value) + " would have no frames left";
}

}  // namespace

class CutEditsTest : public test_support::EngineTest {
 protected:
  // a [0, 60) showing source 0..60, b [60, 120) showing 100..160, both of a
  // 3000-tick file.
  void SetUp() override {
    EngineTest::SetUp();
    track = add_track();
    media = add_media(3000);
    a = add_clip(track, media, 0, 60);
    b = add_clip(track, media, 60, 60, 100);
  }

  std::string refusal(Action action) {
    const auto before = engine->project();
    auto out = engine->apply(std::move(action));
    EXPECT_EQ(engine->project(), before) << "a refused edit changed the project";
    return out ? "ok" : out.error().message();
  }

  // Applies as one undo step: undo gives back the project before exactly,
  // redo the one after.
  void one_step(Action action) {
    const auto before = engine->project();
    auto out = engine->apply(std::move(action));
    ASSERT_TRUE(out) << out.error().message();
    const auto after = engine->project();
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project(), before);
    ASSERT_TRUE(engine->redo());
    EXPECT_EQ(engine->project(), after);
  }

  models::TrackId track;
  models::MediaId media;
  ClipId a, b;
};

TEST_F(CutEditsTest, RollMovesTheCutAndKeepsTheLane) {
  struct Case {
    std::int64_t at;
    std::int64_t a_length, b_start, b_source;
  };
  for (const Case& c : {Case{70, 70, 70, 110}, Case{45, 45, 45, 85}, Case{119, 119, 119, 159}}) {
    SCOPED_TRACE(c.at);
    one_step(act::RollEdit{a, b, t(c.at)});
    EXPECT_EQ(clip(a).timeline, range(0, c.a_length));
    EXPECT_EQ(source_start(clip(a)), 0);
    EXPECT_EQ(source_length(clip(a)), c.a_length);
    EXPECT_EQ(clip(b).timeline, range(c.b_start, 120 - c.b_start));
    EXPECT_EQ(source_start(clip(b)), c.b_source);
    EXPECT_EQ(clip(b).content.media()->source.end_value(), 160);
    EXPECT_EQ(engine->project().timeline.track(track)->end(), 120);
    ASSERT_TRUE(engine->undo());
  }
}

TEST_F(CutEditsTest, RollRefusesInWordsWhereAFileEnds) {
  // b shows its file from the first picture: the cut cannot move earlier.
  const ClipId c = add_clip(track, media, 120, 60, 0);
  EXPECT_EQ(refusal(act::RollEdit{b, c, t(110)}), "invalid parameter: ClipId#" + std::to_string(c.value) +
                                                      " has no more pictures before its first one");
  // a clip that runs to its file's end cannot grow past it.
  const ClipId d = add_clip(track, media, 180, 60, 2940);
  const ClipId e = add_clip(track, media, 240, 60, 500);
  EXPECT_EQ(refusal(act::RollEdit{d, e, t(250)}), "invalid parameter: ClipId#" + std::to_string(d.value) +
                                                      " has no more pictures after its last one");
  EXPECT_EQ(refusal(act::RollEdit{a, b, t(120)}), left_empty(b));
  EXPECT_EQ(refusal(act::RollEdit{a, b, t(0)}), left_empty(a));
  EXPECT_NE(refusal(act::RollEdit{a, d, t(100)}), "ok");  // they do not meet
}

TEST_F(CutEditsTest, SlipMovesThePicturesUnderAFixedPlaceWithTheirKeys) {
  ASSERT_TRUE(engine->apply(act::SetParamKeyframe{b, models::ClipParam::opacity(), t(65),
                                                  models::ParamValue::scalar(0.5f), {}}));
  one_step(act::SlipClip{b, t(10)});
  EXPECT_EQ(clip(b).timeline, range(60, 60));
  EXPECT_EQ(source_start(clip(b)), 90);
  EXPECT_EQ(source_length(clip(b)), 60);
  // The key stays on its picture: set 5 ticks in, it is 15 in now.
  const auto* keys = clip(b).transform.opacity.keyframes();
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(keys->size(), 1u);
  EXPECT_EQ(keys->front().t, 15);
  EXPECT_EQ(refusal(act::SlipClip{b, t(91)}),
            "invalid parameter: ClipId#" + std::to_string(b.value) + " has no more pictures before its first one");
  EXPECT_EQ(refusal(act::SlipClip{b, t(-2851)}),
            "invalid parameter: ClipId#" + std::to_string(b.value) + " has no more pictures after its last one");
  ASSERT_TRUE(engine->apply(act::SlipClip{b, t(-2850)}));
  EXPECT_EQ(clip(b).content.media()->source.end_value(), 3000);
}

TEST_F(CutEditsTest, SlipConvertsExactlyAtAnotherRateAndSpeed) {
  // 25 fps footage on the 24 fps timeline, played at 2x.
  models::MediaSource m = *engine->project().media(media);
  m.id = models::next_media_id();
  m.frame_rate = {25, 1};
  m.duration = {2500, {25, 1}};
  const models::MediaId pal = project_mut().insert_media(m);
  const auto other = add_track();
  auto added = engine->apply(act::AddClip{other, pal, {{1000, {25, 1}}, {100, {25, 1}}}, t(0)});
  ASSERT_TRUE(added);
  const ClipId c{added->change()->id};
  ASSERT_TRUE(engine->apply(act::SetClipSpeed{c, {2, 1}}));
  ASSERT_TRUE(engine->apply(act::SlipClip{c, t(3)}));
  // 3 ticks of the 24 fps timeline played at 2x are 0.25 s of the file: the
  // source is counted at 300/1, which holds both its pictures and those ticks.
  EXPECT_EQ(clip(c).content.media()->source.start, (models::RationalTime{11925, {300, 1}}));
  EXPECT_EQ(source_length(clip(c)), 1200);
  ASSERT_TRUE(engine->apply(act::SlipClip{c, t(-3)}));
  EXPECT_EQ(clip(c).content.media()->source.start, (models::RationalTime{12000, {300, 1}}));
}

TEST_F(CutEditsTest, SlipRefusesWhatHasNoSource) {
  const auto titles = add_track(models::TrackKind::Text);
  const ClipId text = add_text(titles, 0, 30);
  EXPECT_EQ(refusal(act::SlipClip{text, t(5)}),
            "invalid parameter: ClipId#" + std::to_string(text.value) + " has no source pictures to slip");
}

TEST_F(CutEditsTest, SlideMovesTheClipAndTrimsBothNeighbours) {
  const ClipId c = add_clip(track, media, 120, 60, 400);
  struct Case {
    std::int64_t start;
  };
  for (const Case& k : {Case{65}, Case{30}}) {
    SCOPED_TRACE(k.start);
    one_step(act::SlideClip{b, t(k.start)});
    EXPECT_EQ(clip(b).timeline, range(k.start, 60));
    EXPECT_EQ(source_start(clip(b)), 100);
    EXPECT_EQ(clip(a).timeline, range(0, k.start));
    EXPECT_EQ(source_length(clip(a)), k.start);
    EXPECT_EQ(clip(c).timeline, range(k.start + 60, 180 - (k.start + 60)));
    EXPECT_EQ(clip(c).content.media()->source.end_value(), 460);
    EXPECT_EQ(engine->project().timeline.track(track)->end(), 180);
    ASSERT_TRUE(engine->undo());
  }
  // a, then c, would lose every frame.
  EXPECT_EQ(refusal(act::SlideClip{b, t(0)}), left_empty(a));
  EXPECT_EQ(refusal(act::SlideClip{b, t(120)}), left_empty(c));
}

TEST_F(CutEditsTest, SlideIntoAGapMovesTheNeighbourOnOneSideOnly) {
  // a | b, then a gap to c at 200.
  const ClipId c = add_clip(track, media, 200, 60, 400);
  one_step(act::SlideClip{b, t(90)});
  EXPECT_EQ(clip(a).timeline, range(0, 90));
  EXPECT_EQ(clip(b).timeline, range(90, 60));
  EXPECT_EQ(clip(c).timeline, range(200, 60));
  // Into c: refused, nothing changed.
  EXPECT_NE(refusal(act::SlideClip{b, t(150)}), "ok");
}
