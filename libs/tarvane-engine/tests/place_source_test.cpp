// Insert and overwrite of a marked source range at a point of a track, with
// a linked picture and sound kept in step.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <fmt/format.h>

#include "engine_fixture.hpp"

using namespace tarvane;
using namespace tarvane::engine;

class PlaceSourceTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    video = add_track(models::TrackKind::Video);
    sound = add_track(models::TrackKind::Audio);
    const auto footage = add_media(3000, true);
    a = add_clip(video, footage, 0, 60);
    b = add_clip(video, footage, 60, 30, 100);
    a_sound = add_clip(sound, footage, 0, 60);
    ASSERT_TRUE(engine->apply(act::LinkClips{{a, a_sound}}));
    insert_media = add_media(300, true);
  }

  // "start+duration@source" of each clip of the track in order, with a
  // letter per link group ("-" unlinked).
  std::string lane(models::TrackId track) {
    std::map<std::uint64_t, char> letters;
    std::string out;
    for (const models::Clip* c : engine->project().timeline.track(track)->clips_sorted()) {
      char group = '-';
      if (c->link) group = letters.try_emplace(*c->link, static_cast<char>('p' + letters.size())).first->second;
      if (!out.empty()) out += ' ';
      out += fmt::format("{}+{}@{}{}", c->timeline.start.value, c->timeline.duration.value,
                         c->content.media()->source.start.value, group);
    }
    return out;
  }

  EngineResult<Outcome> place(std::int64_t at, act::PlaceMode mode) {
    return engine->apply(act::PlaceSource{video, insert_media, range(40, 20), t(at), mode});
  }

  models::TrackId video, sound;
  models::ClipId a, b, a_sound;
  models::MediaId insert_media;
};

TEST_F(PlaceSourceTest, InsertCutsAtThePointAndPushesWhatFollowsWithItsLinkedSound) {
  const auto before = engine->project();
  auto out = place(30, act::PlaceMode::Insert);
  ASSERT_TRUE(out) << out.error().message();
  EXPECT_EQ(lane(video), "0+30@0p 30+20@40- 50+30@30q 80+30@100-");
  EXPECT_EQ(lane(sound), "0+30@0p 50+30@30q");
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline, before.timeline);
}

// A sound that runs on across the insert point from before its picture (a
// J-cut), or that starts after it inside its picture, is cut there too: the
// piece that moves on stays linked to the picture it is in step with, the
// piece left behind to nothing that moved.
TEST_F(PlaceSourceTest, InsertKeepsAPictureLinkedToTheSoundThatMovesWithIt) {
  const struct {
    const char* name;
    std::int64_t sound_start, sound_length, at;
  } cases[] = {
      {"the sound leads the picture into the insert point", 50, 40, 60},
      {"the sound starts after the insert point", 70, 20, 65},
      {"both cut", 50, 40, 75},
  };
  const auto footage = engine->project().clip(b)->content.media()->media;
  const auto before = engine->project();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const models::TrackId own = add_track(models::TrackKind::Audio);
    // In step with b, which shows source 100 at 60.
    const models::ClipId b_sound =
        add_clip(own, footage, c.sound_start, c.sound_length, 40 + c.sound_start);
    ASSERT_TRUE(engine->apply(act::LinkClips{{b, b_sound}}));
    auto out = place(c.at, act::PlaceMode::Insert);
    ASSERT_TRUE(out) << out.error().message();
    const models::Project& p = engine->project();
    // The clip on each lane that moved on past the insert, and the one left before it.
    const auto part = [&](models::TrackId track, bool moved) -> const models::Clip* {
      for (const models::Clip* k : p.timeline.track(track)->clips_sorted()) {
        if (k->content.media()->media != footage) continue;
        if (moved ? k->timeline.start.value >= c.at + 20
                  : k->timeline.end_value() <= c.at && k->timeline.start.value >= 50)
          return k;
      }
      return nullptr;
    };
    const models::Clip* picture = part(video, true);
    const models::Clip* sound = part(own, true);
    ASSERT_TRUE(picture && sound);
    // Still in step: each shows the same source at the same time.
    EXPECT_EQ(picture->content.media()->source.start.value - picture->timeline.start.value,
              sound->content.media()->source.start.value - sound->timeline.start.value);
    ASSERT_TRUE(picture->link && sound->link);
    EXPECT_EQ(*picture->link, *sound->link);
    for (const models::TrackId lane : {video, own}) {
      if (const models::Clip* left = part(lane, false); left != nullptr && left->link) {
        EXPECT_NE(*left->link, *picture->link) << "the piece left behind on track " << lane.value;
      }
    }
    ASSERT_TRUE(engine->undo());
    ASSERT_TRUE(engine->undo());
    ASSERT_TRUE(engine->undo());
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
  }
}

TEST_F(PlaceSourceTest, OverwriteLaysTheRangeOverWhatIsThereAndItsLinkedSound) {
  struct Case {
    std::int64_t at;
    std::string video, sound;
  };
  const Case cases[] = {
      {20, "0+20@0p 20+20@40- 40+20@40q 60+30@100-", "0+20@0p 40+20@40q"},
      // Over the end of one clip and the start of the next.
      {50, "0+50@0p 50+20@40- 70+20@110-", "0+50@0p"},
      // Past the end of the lane.
      {200, "0+60@0p 60+30@100- 200+20@40-", "0+60@0p"},
  };
  const auto before = engine->project();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    auto out = place(c.at, act::PlaceMode::Overwrite);
    ASSERT_TRUE(out) << out.error().message();
    EXPECT_EQ(lane(video), c.video);
    EXPECT_EQ(lane(sound), c.sound);
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
  }
}

// Of the other tracks, a range put on the main lane moves only the sounds of
// the pictures it moves: the sounds of the pictures on V2 and a speech clip
// that belongs to no picture stay, though they share tracks with those
// sounds.
TEST_F(PlaceSourceTest, AnInsertOnTheLaneLeavesWhatBelongsToNoMovedPictureOnTheOtherTracks) {
  const models::TrackId voices = add_track(models::TrackKind::Audio);
  const models::TrackId upper = add_track(models::TrackKind::Video);
  const auto footage = engine->project().clip(b)->content.media()->media;
  const auto other = add_media(3000, true);
  const models::ClipId b_sound = add_clip(voices, footage, 60, 30, 100);
  ASSERT_TRUE(engine->apply(act::LinkClips{{b, b_sound}}));
  add_clip(voices, add_media(3000, true), 120, 20);
  // Each picture on V2 with its sound, on A1 where it is free and on A2.
  const struct {
    std::int64_t start, length;
    models::TrackId own;
  } uppers[] = {{100, 30, sound}, {150, 20, voices}};
  for (const auto& u : uppers) {
    const models::ClipId picture = add_clip(upper, other, u.start, u.length, u.start);
    const models::ClipId voice = add_clip(u.own, other, u.start, u.length, u.start);
    ASSERT_TRUE(engine->apply(act::LinkClips{{picture, voice}}));
  }
  const std::string upper_lane = "100+30@100p 150+20@150q";
  const struct {
    act::PlaceMode mode;
    std::string video, sound, voices;
  } cases[] = {
      {act::PlaceMode::Insert, "0+30@0p 30+20@40- 50+30@30q 80+30@100r",
       "0+30@0p 50+30@30q 100+30@100r", "80+30@100p 120+20@0- 150+20@150q"},
      {act::PlaceMode::Overwrite, "0+30@0p 30+20@40- 50+10@50q 60+30@100r",
       "0+30@0p 50+10@50q 100+30@100r", "60+30@100p 120+20@0- 150+20@150q"},
  };
  const auto before = engine->project();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode == act::PlaceMode::Insert ? "insert" : "overwrite");
    auto out = place(30, c.mode);
    ASSERT_TRUE(out) << out.error().message();
    const auto placed = engine->project();
    EXPECT_EQ(lane(video), c.video);
    EXPECT_EQ(lane(sound), c.sound);
    EXPECT_EQ(lane(voices), c.voices);
    EXPECT_EQ(lane(upper), upper_lane);
    EXPECT_EQ(engine->project().timeline.order.size(), before.timeline.order.size());
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
    ASSERT_TRUE(engine->redo());
    EXPECT_EQ(engine->project().timeline, placed.timeline);
    ASSERT_TRUE(engine->undo());
  }
}

// A sound laid over the sound of a picture (music over a detached voice)
// leaves the picture whole, linked to the pieces of its sound on each side.
TEST_F(PlaceSourceTest, ASoundLaidOverAPicturesSoundLeavesThePictureWhole) {
  models::MediaSource music;
  music.id = models::next_media_id();
  music.path = "/media/music.wav";
  music.frame_rate = rate();
  music.duration = t(300);
  music.has_audio = true;
  const models::MediaId bed = project_mut().insert_media(music);
  const auto before = engine->project();
  auto out =
      engine->apply(act::PlaceSource{sound, bed, range(0, 20), t(20), act::PlaceMode::Overwrite});
  ASSERT_TRUE(out) << out.error().message();
  EXPECT_EQ(lane(video), "0+60@0p 60+30@100-");
  EXPECT_EQ(lane(sound), "0+20@0p 20+20@0- 40+20@40p");
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline, before.timeline);
}

TEST_F(PlaceSourceTest, ABadRangeOrTrackIsRefusedAndChangesNothing) {
  const auto before = engine->project();
  EXPECT_FALSE(engine->apply(act::PlaceSource{video, insert_media, range(290, 20), t(0)}));
  EXPECT_FALSE(engine->apply(act::PlaceSource{models::TrackId{999}, insert_media, range(0, 20), t(0)}));
  EXPECT_FALSE(engine->apply(act::PlaceSource{video, insert_media, range(0, 20), t(-1)}));
  EXPECT_EQ(engine->project(), before);
}

#include "media_fixture.hpp"

class SourceViewTest : public test_support::EngineTest {
 protected:
  models::MediaId import(const std::filesystem::path& file) {
    auto imported = engine->apply(act::Project{act::Import{file.string()}});
    EXPECT_TRUE(imported) << (imported ? "" : imported.error().message());
    return imported ? imported->get_if<Outcome::Imported>()->media : models::MediaId{};
  }
  // The red and blue of the picture's centre at `tick`.
  std::pair<int, int> centre(std::int64_t tick) {
    auto frame = engine->render_preview_frame(t(tick));
    EXPECT_TRUE(frame) << (frame ? "" : frame.error().message());
    if (!frame || frame->width == 0) return {-1, -1};
    const std::size_t i = (static_cast<std::size_t>(frame->height / 2) * frame->width + frame->width / 2) * 4;
    return {frame->rgba[i], frame->rgba[i + 2]};
  }
};

// The player shows a library item alone while it is the source, whatever the
// timeline holds at that tick, and the timeline again after.
TEST_F(SourceViewTest, TheSourceShowsTheItemAloneAndTheTimelineComesBack) {
  const auto red = import(test_support::make_clip(dir_, "red.mp4", "red", 2));
  const auto blue = import(test_support::make_clip(dir_, "blue.mp4", "blue", 2));
  const auto track = add_track();
  const auto* media = engine->project().media(red);
  ASSERT_TRUE(engine->apply(act::AddClip{track, red, {{0, media->frame_rate}, media->duration}, t(0)}));
  EXPECT_GT(centre(10).first, 200);
  engine->source_view = blue;
  ASSERT_TRUE(engine->prefetch_frame(t(10)));
  const auto shown = centre(10);
  EXPECT_LT(shown.first, 60);
  EXPECT_GT(shown.second, 200);
  engine->source_view.reset();
  EXPECT_GT(centre(10).first, 200);
}
