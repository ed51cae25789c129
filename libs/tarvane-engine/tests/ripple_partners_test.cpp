// A ripple of the magnetic main lane moves the linked partners of every clip
// it moves, so each later picture keeps its sound beside it, in one undo step.

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "media_fixture.hpp"

namespace tarvane::engine {
namespace {

using namespace test_support;
using models::ClipId;
using models::TrackId;
using models::TrackKind;

// V1 (the main lane) holds three 48-tick pictures back to back, each with its
// sound detached onto A1 beside it, and a music clip on A2 that no picture
// owns.
class RipplePartnersTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    lane = add_track(TrackKind::Video);
    const auto media = add_media(3000, true);
    for (int i = 0; i < 3; ++i) {
      pictures.push_back(add_clip(lane, media, 48 * i, 48, 100 * i + 100));
      auto out = engine->apply(act::DetachAudio{pictures.back()});
      ASSERT_TRUE(out.has_value()) << out.error().message();
      sounds.push_back(ClipId{out->change()->id});
    }
    music_track = add_track(TrackKind::Audio);
    music = add_clip(music_track, add_media(3000, true), 100, 20);
  }
  struct Place {
    TrackId track;
    std::int64_t start, end, source;
    friend bool operator==(const Place&, const Place&) = default;
  };
  Place place(ClipId id) const {
    const models::Clip& c = clip(id);
    return {*engine->project().timeline.track_of_clip(id), c.timeline.start.value, c.timeline.end_value(),
            c.content.media()->source.start.value};
  }
  // Each later picture and its sound start together and show one source time.
  void expect_in_step(std::size_t from) const {
    for (std::size_t i = from; i < pictures.size(); ++i) {
      EXPECT_EQ(place(sounds[i]).start, place(pictures[i]).start) << i;
      EXPECT_EQ(place(sounds[i]).source, place(pictures[i]).source) << i;
    }
  }
  TrackId lane, music_track;
  std::vector<ClipId> pictures, sounds;
  ClipId music;
};

TEST_F(RipplePartnersTest, APictureTrimmedAloneMovesTheSoundsOfTheClipsAfterIt) {
  const models::Project before = engine->project();
  const Place own = place(sounds[0]);
  struct Case {
    const char* name;
    models::TimeRange range;  // of the first picture
    std::int64_t change;
  };
  const Case cases[] = {
      {"head in by 12: an L-cut of its sound", range(12, 36), -12},
      {"tail in by 12", range(0, 36), -12},
      {"tail out by 10", range(0, 58), 10},
      {"head out by 10: its sound starts later than it", range(-10, 58), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(engine->apply(act::TrimClip{pictures[0], c.range, models::LaterClips::Follow}));
    // The lane stays packed, the clips after it move by the change and their
    // sounds with them; the trimmed picture's own sound and the music stay.
    EXPECT_EQ(place(pictures[0]).start, 0);
    EXPECT_EQ(place(pictures[1]).start, 48 + c.change);
    EXPECT_EQ(place(pictures[2]).start, 96 + c.change);
    expect_in_step(1);
    EXPECT_EQ(place(sounds[0]), own);
    EXPECT_EQ(place(music), (Place{music_track, 100, 120, 0}));
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
    ASSERT_TRUE(engine->redo());
    expect_in_step(1);
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
  }
}

TEST_F(RipplePartnersTest, ASoundThatWouldRunIntoTheTrimmedOnesGoesToAFreeTrack) {
  // The first picture's tail in by 12: its sound runs 12 ticks past it, where
  // the second sound now begins; the second sound plays from another track.
  const models::Project before = engine->project();
  ASSERT_TRUE(engine->apply(act::TrimClip{pictures[0], range(0, 36), models::LaterClips::Follow}));
  expect_in_step(1);
  EXPECT_EQ(place(sounds[0]).end, 48);
  EXPECT_NE(place(sounds[1]).track, place(sounds[0]).track);
  EXPECT_EQ(place(sounds[2]).track, place(sounds[0]).track);
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline, before.timeline);
}

// Room made on the lane before the second picture: the third sound runs
// into a clip that stays on A1 and is set aside onto A2, where a second
// sound of the third picture made way for it. Undone, that sound came back
// into the one set aside, the undo failed and the step was lost, so the edit
// could not be taken back (a duplicate on the main lane in the window).
TEST_F(RipplePartnersTest, ASoundSetAsideWhereAnotherMadeWayUndoesAndRedoesWhole) {
  const ClipId staying = add_clip(*engine->project().timeline.track_of_clip(sounds[0]),
                                  add_media(3000, true), 144, 16);
  const ClipId second = add_clip(music_track, add_media(3000, true), 150, 10);
  ASSERT_TRUE(engine->apply(act::LinkClips{{pictures[2], sounds[2], second}}));
  const models::Project before = engine->project();
  ASSERT_TRUE(engine->apply(act::ShiftClips{lane, t(48), t(40), {}, true}));
  expect_in_step(1);
  EXPECT_EQ(place(sounds[2]).track, music_track);
  EXPECT_EQ(place(second).start, 190);
  EXPECT_EQ(place(staying).start, 144);
  const models::Project after = engine->project();
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline, before.timeline);
  ASSERT_TRUE(engine->redo());
  EXPECT_EQ(engine->project().timeline, after.timeline);
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline, before.timeline);
}

TEST_F(RipplePartnersTest, ARippleDeleteAndARetimeOnTheLaneMoveTheLaterSounds) {
  const models::Project before = engine->project();
  ASSERT_TRUE(engine->apply(act::RemoveClip{sounds[0]}));
  ASSERT_TRUE(engine->apply(act::RippleDelete{pictures[0]}));
  EXPECT_EQ(place(pictures[1]).start, 0);
  expect_in_step(1);
  EXPECT_EQ(place(music).start, 100);
  ASSERT_TRUE(engine->undo());
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline, before.timeline);

  // Twice as fast: 24 ticks shorter, the sound of the first retimed apart.
  ASSERT_TRUE(engine->apply(act::SetClipSpeed{sounds[0], {2, 1}, false}));
  ASSERT_TRUE(engine->apply(act::SetClipSpeed{pictures[0], {2, 1}, false, models::LaterClips::Follow}));
  EXPECT_EQ(place(pictures[1]).start, 24);
  expect_in_step(0);
  ASSERT_TRUE(engine->undo());
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline, before.timeline);
}

// The second sound moved to lead its picture by 12 ticks, and the first
// picture ripple-deleted alone: the sound would go before the timeline's
// start, so the delete is refused in words that name it and say what to do,
// and nothing moves.
TEST_F(RipplePartnersTest, ARippleThatWouldTakeALeadingSoundBeforeTheStartIsRefusedInWords) {
  ASSERT_TRUE(engine->apply(act::RemoveClip{sounds[0]}));
  ASSERT_TRUE(engine->apply(act::MoveClip{sounds[1], place(sounds[1]).track, t(36)}));
  const models::Project before = engine->project();
  const auto refused = engine->apply(act::RippleDelete{pictures[0]});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(
      refused.error().message(),
      fmt::format("invalid parameter: the linked sound ClipId#{} on TrackId#{} would start 0.5 s "
                  "before the timeline does; move it that much later, trim that much off its "
                  "start or unlink it first",
                  sounds[1].value, place(sounds[1]).track.value));
  EXPECT_EQ(engine->project().timeline, before.timeline);
}

// Deleted with its links, an answer goes picture and sound, whichever of the
// two is named: the later answers come back along V1 and A1 and stay there,
// each picture with its sound. Alone, a picture's sound stays and the next
// one is put on another track beside it.
TEST_F(RipplePartnersTest, ARippleDeleteWithItsLinksTakesTheClipsSoundAlong) {
  const models::Project before = engine->project();
  for (const ClipId named : {pictures[1], sounds[1]}) {
    SCOPED_TRACE(named == pictures[1] ? "the picture named" : "the sound named");
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(pass == 0 ? engine->apply(act::RippleDelete{named, true}).has_value()
                            : engine->redo());
      EXPECT_EQ(engine->project().clip(pictures[1]), nullptr);
      EXPECT_EQ(engine->project().clip(sounds[1]), nullptr);
      EXPECT_EQ(place(pictures[2]).start, 48);
      EXPECT_EQ(place(sounds[2]).track, place(sounds[0]).track);
      expect_in_step(2);
      EXPECT_EQ(place(music), (Place{music_track, 100, 120, 0}));
      ASSERT_TRUE(engine->undo());
      EXPECT_EQ(engine->project().timeline, before.timeline);
    }
  }

  ASSERT_TRUE(engine->apply(act::RippleDelete{pictures[1]}));
  EXPECT_EQ(place(sounds[1]).start, 48);
  EXPECT_NE(place(sounds[2]).track, place(sounds[1]).track);
}

// Slipped or slid with its links, an answer's sound keeps saying what its
// picture shows, and the neighbours of both trim alike; whichever of the two
// is named. Alone, the picture leaves its sound behind.
TEST_F(RipplePartnersTest, ASlipOrASlideWithItsLinksKeepsEverySoundInStep) {
  const models::Project before = engine->project();
  const models::Rational rate = engine->project().timeline.frame_rate;
  const struct {
    const char* name;
    Action linked;
    Action alone;
  } cases[] = {
      {"slip of the picture", act::SlipClip{pictures[1], {6, rate}, false, true},
       act::SlipClip{pictures[1], {6, rate}}},
      {"slip of the sound", act::SlipClip{sounds[1], {-6, rate}, false, true},
       act::SlipClip{sounds[1], {-6, rate}}},
      {"slide of the picture right", act::SlideClip{pictures[1], {54, rate}, false, true},
       act::SlideClip{pictures[1], {54, rate}}},
      {"slide of the sound left", act::SlideClip{sounds[1], {40, rate}, false, true},
       act::SlideClip{sounds[1], {40, rate}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(engine->apply(c.linked));
    EXPECT_NE(engine->project().timeline, before.timeline);
    expect_in_step(0);
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
    ASSERT_TRUE(engine->redo());
    expect_in_step(0);
    ASSERT_TRUE(engine->undo());
    ASSERT_TRUE(engine->apply(c.alone));
    EXPECT_TRUE(place(pictures[1]).start != place(sounds[1]).start ||
                place(pictures[1]).source != place(sounds[1]).source);
    ASSERT_TRUE(engine->undo());
  }
  // Slipped past its file's end, the clip named is the one the refusal names,
  // in words of what it holds.
  auto past_the_end = engine->apply(act::SlipClip{sounds[1], {-5000, rate}, false, true});
  ASSERT_FALSE(past_the_end.has_value());
  EXPECT_EQ(past_the_end.error().message(), "invalid parameter: ClipId#" +
                                                std::to_string(sounds[1].value) +
                                                " has no more sound after its end");
  EXPECT_EQ(engine->project().timeline, before.timeline);
}

// Split with its links, an answer splits picture and sound at the cut,
// whichever is named, and the two parts after it are linked to each other:
// a ripple delete of the later part then takes its own sound along.
TEST_F(RipplePartnersTest, ASplitWithItsLinksSplitsTheSoundAndLinksTheParts) {
  const models::Project before = engine->project();
  const models::Rational rate = engine->project().timeline.frame_rate;
  for (const ClipId named : {pictures[1], sounds[1]}) {
    SCOPED_TRACE(named == pictures[1] ? "the picture named" : "the sound named");
    auto split = engine->apply(act::SplitClip{named, {60, rate}, true});
    ASSERT_TRUE(split.has_value()) << split.error().message();
    const ClipId tail{split->change()->id};
    EXPECT_EQ(*engine->project().timeline.track_of_clip(tail),
              *engine->project().timeline.track_of_clip(named));
    std::vector<const models::Clip*> tails;
    for (const auto& [id, track] : engine->project().timeline.tracks)
      for (const auto& [clip_id, c] : track.clips)
        if (c.timeline.start.value == 60) tails.push_back(&c);
    ASSERT_EQ(tails.size(), 2u);
    EXPECT_TRUE(tails[0]->link.has_value());
    EXPECT_EQ(tails[0]->link, tails[1]->link);
    EXPECT_NE(tails[0]->link, clip(pictures[1]).link);
    EXPECT_EQ(clip(pictures[1]).link, clip(sounds[1]).link);
    EXPECT_EQ(clip(pictures[1]).timeline.end_value(), 60);
    EXPECT_EQ(clip(sounds[1]).timeline.end_value(), 60);

    ASSERT_TRUE(engine->apply(act::RippleDelete{tail, true}));
    EXPECT_EQ(place(pictures[2]).start, 60);
    expect_in_step(0);
    ASSERT_TRUE(engine->undo());
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
    ASSERT_TRUE(engine->redo());
    EXPECT_EQ(clip(sounds[1]).timeline.end_value(), 60);
    ASSERT_TRUE(engine->undo());
  }
}

// Retimed with its links, an answer's sound plays as fast as its picture and
// ends with it, whichever is named; the later answers stay where they are.
TEST_F(RipplePartnersTest, ARetimeWithItsLinksRetimesTheSoundAlike) {
  const models::Project before = engine->project();
  act::SetSpeedCurve ramp{pictures[2], models::speed_curve_preset("hero")};
  ramp.with_links = true;
  const struct {
    Action retime;
    std::size_t answer;
  } cases[] = {
      {act::SetClipSpeed{pictures[1], {2, 1}, false, models::LaterClips::Stay, true}, 1},
      {act::SetClipSpeed{sounds[1], {4, 1}, true, models::LaterClips::Stay, true}, 1},
      {ramp, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    auto out = engine->apply(c.retime);
    ASSERT_TRUE(out.has_value()) << out.error().message();
    const models::Clip& picture = clip(pictures[c.answer]);
    const models::Clip& sound = clip(sounds[c.answer]);
    EXPECT_NE(picture.timeline, before.clip(pictures[c.answer])->timeline);
    EXPECT_EQ(sound.timeline, picture.timeline);
    EXPECT_EQ(sound.speed, picture.speed);
    EXPECT_EQ(sound.reversed, picture.reversed);
    EXPECT_EQ(sound.speed_curve, picture.speed_curve);
    EXPECT_EQ(place(pictures[2]).start, 96);
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
  }
}

// The first two pictures linked to each other (with Link, say) and retimed
// together with the later clips following: each closes the lane up or makes
// room after it, so no gap opens and nothing is run into, and the third
// picture's sound moves with it.
TEST_F(RipplePartnersTest, TwoLinkedPicturesOfTheLaneRetimedTogetherKeepItPacked) {
  ASSERT_TRUE(engine->apply(act::LinkClips{{pictures[0], pictures[1]}}));
  const models::Project before = engine->project();
  for (const auto& [speed, length] :
       {std::pair{models::Rational{2, 1}, 24}, std::pair{models::Rational{1, 2}, 96}}) {
    SCOPED_TRACE(length);
    auto out = engine->apply(
        act::SetClipSpeed{pictures[0], speed, false, models::LaterClips::Follow, true});
    ASSERT_TRUE(out.has_value()) << out.error().message();
    EXPECT_EQ(place(pictures[1]).start, length);
    EXPECT_EQ(place(pictures[2]).start, 2 * length);
    expect_in_step(2);
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
  }
}

// The first two answers, pictures and sounds, put in one link group: a
// ripple of the lane that moves the second picture moves the second sound
// with it, and the first sound stays with the first picture, as for answers
// linked apart; one undo puts all back.
TEST_F(RipplePartnersTest, TwoAnswersInOneLinkGroupKeepEachSoundWithItsPicture) {
  ASSERT_TRUE(engine->apply(act::LinkClips{{pictures[0], sounds[0], pictures[1], sounds[1]}}));
  const models::Project before = engine->project();
  struct Case {
    const char* name;
    Action edit;
    std::int64_t first;   // where the first picture starts after (-1: gone)
    std::int64_t second;  // where the second starts after (-1: gone with the first)
  };
  const Case cases[] = {
      {"the lane from the second picture on, 20 later", act::ShiftClips{lane, t(48), t(20)}, 0, 68},
      {"the first picture's tail in by 12",
       act::TrimClip{pictures[0], range(0, 36), models::LaterClips::Follow}, 0, 36},
      {"the first picture deleted alone, the lane closing up", act::RippleDelete{pictures[0]}, -1,
       0},
      {"the first picture twice as fast",
       act::SetClipSpeed{pictures[0], {2, 1}, false, models::LaterClips::Follow}, 0, 24},
      {"the whole group twice as fast",
       act::SetClipSpeed{pictures[0], {2, 1}, false, models::LaterClips::Follow, true}, 0, 24},
      {"the whole group deleted, the lane closing up", act::RippleDelete{pictures[0], true}, -1,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Action edit = c.edit;
    auto out = engine->apply(std::move(edit));
    ASSERT_TRUE(out.has_value()) << out.error().message();
    if (c.first >= 0) {
      EXPECT_EQ(place(pictures[0]).start, c.first);
    }
    if (c.second >= 0) {
      EXPECT_EQ(place(sounds[0]).start, 0);
      EXPECT_EQ(place(pictures[1]).start, c.second);
      expect_in_step(1);
    } else {
      EXPECT_EQ(place(pictures[2]).start, 0);
      expect_in_step(2);
    }
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
  }
}

// A sound leading its picture (a J-cut) split before the picture begins:
// its part after the cut stays linked to the picture, its head keeps none.
TEST_F(RipplePartnersTest, ASplitOfALeadingSoundBeforeItsPictureKeepsThePictureWithTheLaterPart) {
  const models::Rational rate = engine->project().timeline.frame_rate;
  ASSERT_TRUE(engine->apply(act::TrimClip{sounds[0], range(0, 36)}));
  ASSERT_TRUE(engine->apply(act::TrimClip{sounds[1], {{36, rate}, {60, rate}}}));
  auto split = engine->apply(act::SplitClip{sounds[1], {42, rate}, true});
  ASSERT_TRUE(split.has_value()) << split.error().message();
  const ClipId tail{split->change()->id};
  EXPECT_EQ(clip(tail).timeline.start.value, 42);
  EXPECT_TRUE(clip(tail).link.has_value());
  EXPECT_EQ(clip(tail).link, clip(pictures[1]).link);
  EXPECT_NE(clip(sounds[1]).link, clip(pictures[1]).link);
  EXPECT_EQ(clip(pictures[1]).timeline.start.value, 48);
}

// Off the main lane a ripple moves its own track only, as before.
TEST_F(RipplePartnersTest, ARippleOfAnotherTrackLeavesThePartnersAlone) {
  const auto upper = add_track(TrackKind::Video);
  const auto media = add_media(3000, true);
  const auto a = add_clip(upper, media, 0, 24);
  const auto b = add_clip(upper, media, 24, 24);
  ASSERT_TRUE(engine->apply(act::LinkClips{{b, music}}));
  ASSERT_TRUE(engine->apply(act::RippleDelete{a}));
  EXPECT_EQ(place(b).start, 0);
  EXPECT_EQ(place(music).start, 100);
}

}  // namespace
}  // namespace tarvane::engine
