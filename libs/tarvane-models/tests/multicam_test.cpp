// Multicam clips: made from lined-up clips, cut to angles, heard from the
// chosen angle, rolled at their cuts, flattened, and kept by the file.

#include <gtest/gtest.h>

#include "tarvane/models/cut_edits.hpp"
#include "tarvane/models/multicam.hpp"
#include "tarvane/models/project_check.hpp"
#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

// Camera A on the main lane from tick 0 (source 0..200); camera B on V2
// from tick 10 (source 50..250): they share ticks 10..200, where B shows
// 40 source ticks later than A.
struct TwoCameras : Fixture {
  MediaId cam_b;
  TrackId upper;
  ClipId a;
  ClipId b;
  TwoCameras() {
    // Camera B starts as a copy of the fixture's media, so it differs only in id, path and
    // duration. It needs the new id to stand beside the first in the pool.
    MediaSource m = *project.media(media);
    m.id = next_media_id();
    m.path = "/media/b.mp4";
    m.duration = RationalTime{300, {24, 1}};
    cam_b = project.insert_media(m);
    upper = add_track(TrackKind::Video);
    a = add(video, 0, 200, 0);
    // Source 50 at tick 10 gives the offset of 40 that the numbers in these tests rest on: at tick
    // t, A shows t and B shows t + 40.
    b = *project.add_clip(upper, cam_b, range24(50, 200), at24(10));
  }
  // The ASSERT macros return nothing, so a function with a result has to use EXPECT. The reference
  // points into the timeline; take it again after an edit.
  const Clip& only_piece_on(TrackId track) {
    auto clips = project.timeline.track(track)->clips_sorted();
    EXPECT_EQ(clips.size(), 1U);
    return *clips.front();
  }
};

TEST(Multicam, TwoLinedUpCamerasBecomeOneClipCutToAnglesAndRolled) {
  TwoCameras f;
  ASSERT_EQ(f.project.timeline.main_lane(), f.video);
  // B is named first on purpose: the order of the list does not decide which clip becomes angle 1.
  auto made = make_multicam(f.project, {f.b, f.a});
  ASSERT_TRUE(made) << made.error().message();
  EXPECT_TRUE(f.project.timeline.track(f.upper)->clips.empty());
  const Clip& whole = f.only_piece_on(f.video);
  // range24 takes a start and a length: the shared ticks 10..200 are (10, 190). What A showed
  // before tick 10 is gone from the lane.
  EXPECT_EQ(whole.timeline, range24(10, 190));
  EXPECT_EQ(whole.content.media()->media, f.media);  // the main lane's clip is angle 1
  EXPECT_EQ(whole.content.media()->source, range24(10, 190));
  ASSERT_TRUE(whole.multicam);
  EXPECT_EQ(whole.multicam->angles.size(), 2U);
  // Angles are indexed from 0 in code and counted from 1 in messages, so index 1 is angle 2. B's
  // source is 50..240 here, cut down from 50..250.
  EXPECT_EQ(angle_source(whole, 1)->source, range24(50, 190));

  // Angle 2 from tick 100: a piece of B's pictures at the same moment.
  auto cut = cut_to_angle(f.project, *made, at24(100), 1);
  ASSERT_TRUE(cut) << cut.error().message();
  const Clip& left = f.clip(*made);
  const Clip& right = f.clip(*cut);
  EXPECT_EQ(left.timeline, range24(10, 90));
  EXPECT_EQ(right.timeline, range24(100, 100));
  EXPECT_EQ(right.content.media()->media, f.cam_b);
  // Tick 100 plus B's offset of 40 gives source 140.
  EXPECT_EQ(right.content.media()->source, range24(140, 100));
  // Every piece is heard from angle 1 until the sound is changed.
  EXPECT_EQ(heard_source(f.project, right)->media, f.media);
  EXPECT_EQ(heard_source(f.project, right)->source, range24(100, 100));
  // Set through the right piece and read below from the left one: the sound angle belongs to the
  // whole multicam clip, not to a piece.
  ASSERT_TRUE(set_audio_angle(f.project, *cut, 1));
  EXPECT_EQ(heard_source(f.project, f.clip(*made))->source, range24(50, 90));
  EXPECT_EQ(heard_source(f.project, f.clip(*made))->media, f.cam_b);

  // The cut is an edit point: a roll keeps both angles in step.
  ASSERT_TRUE(roll_cut(f.project, *made, *cut, at24(120)));
  // The cut moves from 100 to 120, so the left piece grows from 90 ticks to 110 and the right one
  // shrinks from 100 to 80. The right piece's start moves by 20 in both angles: B from 140 to 160,
  // A from 100 to 120.
  EXPECT_EQ(f.clip(*made).content.media()->source, range24(10, 110));
  EXPECT_EQ(f.clip(*cut).content.media()->source, range24(160, 80));
  EXPECT_EQ(angle_source(f.clip(*cut), 0)->source, range24(120, 80));

  // At a piece's start the piece itself changes angle.
  auto back = cut_to_angle(f.project, *cut, at24(120), 0);
  ASSERT_TRUE(back);
  // The same id comes back, as a cut at the piece's start would leave nothing on its left.
  EXPECT_EQ(*back, *cut);
  EXPECT_EQ(f.clip(*cut).content.media()->source, range24(120, 80));
}

TEST(Multicam, FlatteningGivesPlainClipsWithTheChosenSoundLinkedBeneath) {
  TwoCameras f;
  const ClipId made = *make_multicam(f.project, {f.a, f.b});
  const ClipId cut = *cut_to_angle(f.project, made, at24(100), 1);
  ASSERT_TRUE(set_audio_angle(f.project, made, 1));
  // Flattening is asked of the right piece alone, yet both pieces become plain and each gets a
  // sound clip.
  auto sounds = flatten_multicam(f.project, cut);
  ASSERT_TRUE(sounds) << sounds.error().message();
  ASSERT_EQ(sounds->size(), 2U);
  for (ClipId piece : {made, cut}) {
    EXPECT_FALSE(f.clip(piece).multicam);
    EXPECT_TRUE(f.clip(piece).audio_detached);
  }
  EXPECT_EQ(f.clip(cut).content.media()->source, range24(140, 100));
  // The sounds come in the order of their pieces on the timeline. Both are from B, the chosen
  // sound angle, although the left piece shows A.
  const Clip& first = f.clip((*sounds)[0]);
  const Clip& second = f.clip((*sounds)[1]);
  EXPECT_EQ(f.project.timeline.track_of_clip(first.id), f.audio);
  EXPECT_EQ(first.content.media()->media, f.cam_b);
  EXPECT_EQ(first.content.media()->source, range24(50, 90));
  EXPECT_EQ(first.timeline, range24(10, 90));
  EXPECT_EQ(second.content.media()->source, range24(140, 100));
  // Each sound is linked to its own picture and not to the other piece, so the two pairs stay
  // separate.
  EXPECT_EQ(first.link, f.clip(made).link);
  EXPECT_EQ(second.link, f.clip(cut).link);
  EXPECT_NE(first.link, second.link);
  // The picture clip falls silent, or its sound would play along with the new clip beneath it.
  EXPECT_FALSE(f.project.timeline.clip_audio_active(made));
}

// Drops the new clip's id so that edits returning an id fit the same table as set_audio_angle,
// which returns none.
std::expected<void, ModelError> done(const std::expected<ClipId, ModelError>& result) {
  if (!result) return std::unexpected(result.error());
  return {};
}

TEST(Multicam, RefusalsSayWhy) {
  const struct {
    const char* name;
    std::function<std::expected<void, ModelError>(TwoCameras&)> edit;
    std::string refusal;
  } cases[] = {
      {"one clip", [](TwoCameras& f) { return done(make_multicam(f.project, {f.a})); },
       "two clips with pictures from files or more are needed, one for each angle"},
      {"clips that share no time",
       [](TwoCameras& f) {
         // A ends at tick 200, so B moved to 400 shares nothing with it.
         EXPECT_TRUE(f.project.move_clip(f.b, f.upper, at24(400)));
         return done(make_multicam(f.project, {f.a, f.b}));
       },
       "the clips share no time; line them up first (Synchronise by sound)"},
      {"a clip at another speed",
       [](TwoCameras& f) {
         // Written straight into the clip, so its place and length stay as they were and only the
         // speed can be the reason for the refusal.
         f.project.clip_mut(f.b)->speed = {2, 1};
         return done(make_multicam(f.project, {f.a, f.b}));
       },
       "ClipId#{b} plays at another speed; angles play at normal speed"},
      {"a plain clip cut to an angle",
       [](TwoCameras& f) { return done(cut_to_angle(f.project, f.a, at24(5), 1)); },
       "ClipId#{a} is not a multicam clip"},
      {"an angle the clip lacks",
       [](TwoCameras& f) {
         const ClipId m = *make_multicam(f.project, {f.a, f.b});
         // Index 2 is the third angle, hence the 3 in the refusal.
         return done(cut_to_angle(f.project, m, at24(50), 2));
       },
       "the multicam clip has 2 angles, not 3"},
      {"the angle shown already",
       [](TwoCameras& f) {
         const ClipId m = *make_multicam(f.project, {f.a, f.b});
         return done(cut_to_angle(f.project, m, at24(50), 0));
       },
       "the multicam clip shows angle 1 there already"},
      {"an angle whose file ends sooner",
       [](TwoCameras& f) {
         const ClipId m = *make_multicam(f.project, {f.a, f.b});
         // The file is shortened only after the multicam clip is made, so that making it succeeds.
         // From tick 50 to 200 angle 2 needs source 90..240, which a file of 200 ticks cannot
         // give.
         f.project.media_mut(f.cam_b)->duration = RationalTime{200, {24, 1}};
         return done(cut_to_angle(f.project, m, at24(50), 1));
       },
       "angle 2 has no pictures for the rest of the clip"},
      {"a sound angle without sound",
       [](TwoCameras& f) {
         const ClipId m = *make_multicam(f.project, {f.a, f.b});
         f.project.media_mut(f.cam_b)->has_audio = false;
         return set_audio_angle(f.project, m, 1);
       },
       "angle 2 has no sound"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture for each case, since the edits change the project before they are refused.
    TwoCameras f;
    std::string want = c.refusal;
    // The ids are known only once the fixture exists, so the table holds {a} and {b} and they are
    // filled in here. Only the first of each is replaced.
    if (auto at = want.find("{a}"); at != std::string::npos) want.replace(at, 3, std::to_string(f.a.value));
    if (auto at = want.find("{b}"); at != std::string::npos) want.replace(at, 3, std::to_string(f.b.value));
    auto result = c.edit(f);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text, want);
  }
}

TEST(Multicam, AMulticamClipRoundTripsThroughTheFileAndABadOneIsRefused) {
  TwoCameras f;
  const ClipId made = *make_multicam(f.project, {f.a, f.b});
  ASSERT_TRUE(cut_to_angle(f.project, made, at24(100), 1));
  ASSERT_TRUE(set_audio_angle(f.project, made, 1));
  const auto text = persist::project_to_string(f.project);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\"multicam\": {\n"), std::string::npos);
  EXPECT_NE(text->find("\"audio_angle\": 1\n"), std::string::npos);
  auto back = persist::project_from_string(*text);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(*back, f.project);
  EXPECT_EQ(*persist::project_to_string(*back), *text);
  EXPECT_TRUE(check_project_values(*back));

  // A piece naming an angle its clip does not have is refused on open.
  std::string bad = *text;
  const auto at = bad.find("\"audio_angle\": 1");
  // The 16 is the length of the text found, quotes and digit included. Only the first match is
  // changed, so the number is well formed but names an angle past the two there are.
  bad.replace(at, 16, "\"audio_angle\": 7");
  auto read = persist::project_from_string(bad);
  // Reading accepts the number; it is check_project_values that refuses it, so both steps are
  // needed when a file is opened.
  ASSERT_TRUE(read);
  const auto checked = check_project_values(*read);
  ASSERT_FALSE(checked);
  EXPECT_NE(checked.error().message().find("plays an angle its multicam clip does not have"), std::string::npos);
}

}  // namespace
}  // namespace tarvane::models
