// Detaching a video clip's sound: where the sound goes, what it keeps, what
// is refused, its undo, and that the export sounds the same afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine_fixture.hpp"
#include "media_fixture.hpp"

namespace tarvane::engine {
namespace {

using namespace test_support;
using models::ClipId;
using models::TrackId;
using models::TrackKind;

class DetachAudioTest : public EngineTest {
 protected:
  // Reads the new sound clip's id from the change that the engine reports. EXPECT is used because
  // ASSERT returns without a value and so cannot stand in a function that returns one; on a
  // refusal the test is marked failed and goes on with a default ClipId.
  ClipId detach(ClipId clip) {
    auto out = engine->apply(act::DetachAudio{clip});
    EXPECT_TRUE(out.has_value()) << (out ? "" : out.error().message());
    return out ? ClipId{out->change()->id} : ClipId{};
  }
  // The clip must lie on a track, since the optional result is dereferenced directly.
  TrackId track_of(ClipId clip) const { return *engine->project().timeline.track_of_clip(clip); }
};

TEST_F(DetachAudioTest, TheSoundKeepsTheFileRangeAndTimingAndIsLinkedToThePicture) {
  const auto media = add_media(3000, true);
  const auto video = add_track(TrackKind::Video);
  const auto picture = add_clip(video, media, 24, 100, 12);
  ASSERT_TRUE(engine->apply(act::SetClipSpeed{picture, {2, 1}, true}));
  ASSERT_TRUE(engine->apply(act::SetClipPitch{picture, false}));
  ASSERT_TRUE(engine->apply(act::SetClipAudio{picture, 0.5F, t(6), t(8)}));
  ASSERT_TRUE(engine->apply(act::SetDenoise{picture, true}));
  ASSERT_TRUE(engine->apply(act::SetSpeedCurve{picture, models::Param::keyframed({{0, 0.5F, {}}, {1000, 2.0F, {}}})}));
  ASSERT_TRUE(engine->apply(act::AddEffect{picture, "glow"}));
  // A copy by value, taken once all the settings are in and before the detach, because the detach
  // itself changes the picture's link and its audio_detached flag.
  const models::Clip before = clip(picture);

  const ClipId sound = detach(picture);
  const models::Clip& s = clip(sound);
  const models::Clip& v = clip(picture);
  const models::Track* lane = engine->project().timeline.track(track_of(sound));
  EXPECT_EQ(lane->kind, TrackKind::Audio);
  EXPECT_EQ(lane->name, "A1");
  EXPECT_EQ(s.content, before.content);
  EXPECT_EQ(s.timeline, before.timeline);
  EXPECT_EQ(s.speed, before.speed);
  EXPECT_EQ(s.reversed, before.reversed);
  EXPECT_EQ(s.speed_curve, before.speed_curve);
  EXPECT_EQ(s.preserve_pitch, before.preserve_pitch);
  EXPECT_EQ(s.volume, before.volume);
  EXPECT_EQ(s.fade_in, before.fade_in);
  EXPECT_EQ(s.fade_out, before.fade_out);
  EXPECT_EQ(s.denoise, before.denoise);
  // The picture's look stays with the picture.
  EXPECT_TRUE(s.effects.empty());
  // Without this check the next comparison would also pass when neither clip had a link, as two
  // empty optionals are equal.
  ASSERT_TRUE(s.link.has_value());
  EXPECT_EQ(v.link, s.link);
  EXPECT_TRUE(v.audio_detached);
  EXPECT_FALSE(s.audio_detached);
  const models::Timeline& tl = engine->project().timeline;
  EXPECT_FALSE(tl.clip_audio_active(picture));
  EXPECT_TRUE(tl.clip_audio_active(sound));
}

TEST_F(DetachAudioTest, OneUndoTakesItAllBackAndRedoPutsTheSameClipsBack) {
  const auto media = add_media(3000, true);
  const auto picture = add_clip(add_track(TrackKind::Video), media, 0, 48);
  // No audio track exists yet, so the detach adds a track as well as a clip, and also marks and
  // links the picture. Comparing whole projects shows that a single undo takes back all of this
  // together.
  const models::Project before = engine->project();
  const ClipId sound = detach(picture);
  const models::Project after = engine->project();
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project(), before);
  ASSERT_TRUE(engine->redo());
  EXPECT_EQ(engine->project(), after);
  EXPECT_NE(engine->project().clip(sound), nullptr);
}

TEST_F(DetachAudioTest, TheSoundGoesToTheNearestFreeUnlockedAudioTrackBelowOrANewOneUnderThem) {
  const auto media = add_media(3000, true);
  const auto lower = add_track(TrackKind::Audio);
  const auto upper = add_track(TrackKind::Audio);  // later in the order: drawn nearer the video tracks
  const auto video = add_track(TrackKind::Video);
  const auto picture = add_clip(video, media, 0, 48);
  add_clip(upper, media, 40, 20);  // overlaps the picture's range on the upper track
  // The picture covers ticks 0 to 48 and the clip on the upper track 40 to 60, so they collide
  // from 40 to 48 and the sound falls through to the lower track.
  const ClipId sound = detach(picture);
  EXPECT_EQ(track_of(sound), lower);

  // Both audio tracks taken over the range: a new one under all of them.
  const auto second = add_clip(video, media, 100, 48);
  // The second picture covers 100 to 148. The clips at 110 to 120 and 120 to 130 lie wholly inside
  // it, one on each audio track, so neither track can take the sound.
  add_clip(lower, media, 110, 10);
  add_clip(upper, media, 120, 10);
  const ClipId other = detach(second);
  const TrackId made = track_of(other);
  EXPECT_NE(made, lower);
  EXPECT_NE(made, upper);
  EXPECT_EQ(engine->project().timeline.order.front(), made);
  EXPECT_EQ(engine->project().timeline.track(made)->name, "A3");

  // A locked track takes no new clip, free as it is there.
  const auto third = add_clip(video, media, 200, 48);
  // The third picture covers 200 to 248, where both old audio tracks are empty. The upper one
  // would be nearer, so landing on the lower one can be put down to the lock.
  ASSERT_TRUE(engine->apply(act::SetTrackLocked{upper, true}));
  EXPECT_EQ(track_of(detach(third)), lower);
}

TEST_F(DetachAudioTest, Refusals) {
  const auto voiced = add_media(3000, true);
  const auto silent = add_media(3000, false);
  const auto video = add_track(TrackKind::Video);
  const auto audio = add_track(TrackKind::Audio);
  const auto text = add_track(TrackKind::Text);
  const auto mute_picture = add_clip(video, silent, 0, 10);
  const auto sound = add_clip(audio, voiced, 0, 10);
  const auto title = add_text(text, 0, 10);
  const auto detached = add_clip(video, voiced, 20, 10);
  detach(detached);
  const struct {
    ClipId clip;
    std::string error;
  } cases[] = {
      {mute_picture, "invalid parameter: the clip's media has no sound"},
      {sound, "invalid parameter: only a clip on a video track has a sound to detach"},
      {title, "invalid parameter: only a clip on a video track has a sound to detach"},
      {detached, "invalid parameter: the clip's sound is already detached"},
      {ClipId{987654321}, "unknown clip: ClipId#987654321"},
  };
  for (const auto& c : cases) {
    const models::Project before = engine->project();
    // Calls the engine directly, since detach() would record a failure for a refusal. The project
    // comparison below also catches a refusal that left something behind, such as a new empty
    // audio track.
    auto out = engine->apply(act::DetachAudio{c.clip});
    ASSERT_FALSE(out.has_value()) << c.error;
    EXPECT_EQ(out.error().message(), c.error);
    EXPECT_EQ(engine->project(), before) << c.error;
  }
}

TEST_F(DetachAudioTest, TheExportSoundsTheSameBeforeAndAfter) {
  // A tone that fades out over its second second, so that a shifted or
  // reversed sound would not match.
  const auto file = make_clip(dir_, "tone.mp4", "gray", 2, "afade=t=out:st=1:d=1");
  auto imported = engine->apply(act::Project{act::Import{file.string()}});
  ASSERT_TRUE(imported.has_value()) << imported.error().message();
  const auto media = imported->get_if<Outcome::Imported>()->media;
  const auto picture = add_clip(add_track(TrackKind::Video), media, 12, 48);
  // At 3/2 speed the 48 ticks of the clip shrink to 32, and they play backwards. With the volume
  // and both fades set as well, the detached sound has to carry over each of these settings for
  // the two exports to match.
  ASSERT_TRUE(engine->apply(act::SetClipSpeed{picture, {3, 2}, true}));
  ASSERT_TRUE(engine->apply(act::SetClipAudio{picture, 0.5F, t(4), t(6)}));
  auto render = [&](const std::string& name) {
    const auto out = dir_ / name;
    auto done = Engine::export_(engine->project(), out, false, {}, [](std::uint64_t, std::uint64_t) { return true; });
    EXPECT_TRUE(done.has_value()) << (done ? "" : done.error().message());
    return decoded_audio(out, dir_);
  };
  const auto before = render("before.mp4");
  detach(picture);
  const auto after = render("after.mp4");
  ASSERT_EQ(before.size(), after.size());
  // Two silent exports would match perfectly, so this makes sure that there is sound to compare.
  // The size check before it keeps after[i] within bounds in the loop.
  ASSERT_GT(rms(before, 0.6, 0.9), 0.01);
  float worst = 0;
  // Takes the largest difference of a single sample, so that a short click is not averaged away.
  for (std::size_t i = 0; i < before.size(); ++i) worst = std::max(worst, std::fabs(before[i] - after[i]));
  EXPECT_LT(worst, 1e-3F);
}

}  // namespace
}  // namespace tarvane::engine
