/*
 * Edits one property of a clip at a time through a Project and reads the outcome back: its speed,
 * transform, sound, flags, generator, keyframes. Tests start from a new Fixture, place clips with
 * add (track, source start, length, timeline start), call a setter on f.project and look at
 * f.clip(id) afterwards. A setter returns a result that is either a success or an error with a
 * kind and a text. Several tests then check that a refusal left the clip as it was. Timeline
 * positions are ticks at 24 a second.
 */
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "tarvane/support/float_text.hpp"
#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

TEST(SetClipSpeed, Durations) {
  Fixture f(5000);
  const ClipId c = f.add(f.video, 0, 101, 0);
  // A zero, a zero denominator and a negative speed. The clip id is unknown on purpose: the answer
  // is still about the speed, so the value is checked before the clip is looked up.
  for (Rational bad : {Rational{0, 1}, Rational{1, 0}, Rational{-1, 2}}) {
    EXPECT_EQ(f.project.set_clip_speed(ClipId{999999}, bad, false).error().text, "speed must be positive");
  }
  ASSERT_TRUE(f.project.set_clip_speed(c, {2, 1}, false));
  // 101 ticks at 2x come to 50.5, which is kept as 50.
  EXPECT_EQ(f.clip(c).timeline.duration.value, 50);
  const ClipId d = f.add(f.video, 0, 500, 1000);
  ASSERT_TRUE(f.project.set_clip_speed(d, {1000, 1}, true));
  // 500 ticks at 1000x would be half a tick, but a clip keeps a length of at least one.
  EXPECT_EQ(f.clip(d).timeline.duration.value, 1);
  EXPECT_TRUE(f.clip(d).reversed);
  // Reaching into the next clip is refused and changes nothing.
  const ClipId e = f.add(f.video, 0, 100, 2000);
  // Clip e covers 2000..2100, so this one touches its end. Half speed would need 2000..2200 and
  // run into it.
  f.add(f.video, 0, 10, 2100);
  EXPECT_EQ(f.project.set_clip_speed(e, {1, 2}, false).error().kind, ModelErrorKind::Overlap);
  EXPECT_EQ(f.clip(e).timeline.duration.value, 100);
  // The refused speed must not be stored either, or speed and length would no longer agree.
  EXPECT_EQ(f.clip(e).speed, (Rational{1, 1}));

  const TrackId text = f.add_track(TrackKind::Text);
  // A generated clip has no source to play faster, so even a valid speed is refused.
  auto g = f.project.add_generated(text, Generator::Text{"t", {}}, range24(0, 10));
  EXPECT_EQ(f.project.set_clip_speed(*g, {2, 1}, false).error().text, "speed requires a media-backed clip");

  // Media at 48 ticks a second on a 24 timeline: 3 source ticks last 1.5 timeline ticks, which is
  // kept as 2.
  Fixture h(5000, {48, 1});
  const ClipId x = h.add(h.video, 0, 3, 0);
  EXPECT_EQ(h.clip(x).timeline.duration.value, 2);
}

TEST(SetSpeedCurve, RampsAndRefusals) {
  Fixture f(5000);
  const ClipId c = f.add(f.video, 0, 110, 0);
  ASSERT_TRUE(f.project.set_speed_curve(c, speed_curve_preset("ramp_up")));
  EXPECT_EQ(f.clip(c).timeline.duration.value, 100);  // 110 / 1.1
  // Clearing the ramp brings back 110, not 100 times something: the length is worked out from the
  // source, so repeated edits don't pile up.
  ASSERT_TRUE(f.project.set_speed_curve(c, std::nullopt));
  EXPECT_EQ(f.clip(c).timeline.duration.value, 110);
  // No ramp is stored as a constant 1, so readers of speed_curve have no empty case to handle.
  EXPECT_EQ(f.clip(c).speed_curve, Param::constant(1.0f));
  // Keyframe ticks of a ramp run over 0..=1000 whatever the clip's length. As with the plain
  // speed, the curve is checked before the clip is looked up.
  EXPECT_EQ(f.project.set_speed_curve(ClipId{999999}, Param::keyframed({{1001, 1.0f, {}}})).error().text,
            "speed ramp keyframe tick 1001 is outside 0..=1000");
  EXPECT_EQ(f.project.set_speed_curve(ClipId{999999}, Param::keyframed({{-1, 1.0f, {}}})).error().text,
            "speed ramp keyframe tick -1 is outside 0..=1000");
  EXPECT_EQ(f.project.set_speed_curve(c, Param::constant(200.0f)).error().text,
            "speed ramp value 200 must be within 0.05..=100");
  EXPECT_EQ(f.project.set_speed_curve(c, Param::keyframed({})).error().text, "keyframed param with no keyframes");
  // A zero speed read from a file counts as 1/1 for the new duration.
  f.project.clip_mut(c)->speed = {0, 1};
  ASSERT_TRUE(f.project.set_speed_curve(c, Param::constant(2.0f)));
  EXPECT_EQ(f.clip(c).timeline.duration.value, 55);
}

// V1: a 0..240 | b 240..360 | c 360..480, a crossfade between a and b.
struct RetimeFixture : Fixture {
  // The clips are made by the member initializers below, which run before this body, so a and b
  // already touch when the transition is added.
  RetimeFixture() : Fixture(5000) {
    EXPECT_TRUE(project.add_transition(a, "crossfade"));
  }
  ClipId a = add(video, 0, 240, 0);
  ClipId b = add(video, 1000, 120, 240);
  ClipId c = add(video, 2000, 120, 360);
};

// Retimes a and looks at b and c. With Follow they move by as much as a's end does; with Stay they
// keep their places, and a longer a is refused because it would run into b.
TEST(Retime, TheClipsAfterItFollowOrStay) {
  const Param hero = *speed_curve_preset("hero");
  // The integral over the whole ramp is its average speed, so the length is the 240 source ticks
  // divided by it, rounded to a whole tick.
  const std::int64_t hero_length = std::llround(240 / speed_curve_integral(hero, 1.0));
  struct Case {
    const char* edit;
    Rational speed;
    const Param* curve;
    LaterClips later;
    std::int64_t length;   // of a
    std::int64_t b_start;  // -1: refused, nothing changed
    // The length a would have had, needed just for the refused rows, whose message quotes it.
    std::int64_t length_asked = 0;
  };
  const Case cases[] = {
      {"0.5x, following", {1, 2}, nullptr, LaterClips::Follow, 480, 480},
      {"2x, following", {2, 1}, nullptr, LaterClips::Follow, 120, 120},
      {"hero ramp, following", {1, 1}, &hero, LaterClips::Follow, hero_length, hero_length},
      {"2x, staying", {2, 1}, nullptr, LaterClips::Stay, 120, 240},
      {"0.5x, staying", {1, 2}, nullptr, LaterClips::Stay, 240, -1, 480},
      {"hero ramp, staying", {1, 1}, &hero, LaterClips::Stay, 240, -1, hero_length},
  };
  for (const Case& k : cases) {
    RetimeFixture f;
    // A full copy, so that a refusal can be compared with the whole project and not just with clip
    // a.
    const Project before = f.project;
    const auto done = k.curve != nullptr ? f.project.set_speed_curve(f.a, *k.curve, k.later)
                                         : f.project.set_clip_speed(f.a, k.speed, false, k.later);
    if (k.b_start < 0) {
      ASSERT_FALSE(done) << k.edit;
      EXPECT_EQ(done.error().kind, ModelErrorKind::Overlap) << k.edit;
      // The length is given in seconds with at most two decimals: 480 ticks / 24 = 20 s. Clip b
      // starts at 240 / 24 = 10 s.
      EXPECT_EQ(done.error().message(),
                fmt::format("at this speed the clip would be {} s long and run into \"clip.mp4\" at 10 s on V1",
                            support::shortest_decimal(std::round(k.length_asked / 24.0 * 100) / 100)))
          << k.edit;
      EXPECT_EQ(f.project, before) << k.edit;
      continue;
    }
    ASSERT_TRUE(done) << k.edit << ": " << done.error().message();
    EXPECT_EQ(f.clip(f.a).timeline, range24(0, k.length)) << k.edit;
    // At 2x with Stay, a ends at 120 and b still starts at 240, which leaves a gap; with Follow b
    // starts at 120.
    EXPECT_EQ(f.clip(f.b).timeline, range24(k.b_start, 120)) << k.edit;
    EXPECT_EQ(f.clip(f.c).timeline, range24(k.b_start + 120, 120)) << k.edit;
    // The clips after it keep their junction, and the transition with it.
    EXPECT_EQ(f.project.timeline.track(f.video)->transitions.size(), 1u) << k.edit;
  }
}

// Scale keys at 5:13 and 8:00 of a 10 s clip, a volume key at 5:13.
TEST(Retime, KeyframesStayOnTheirSourcePictures) {
  // One round of the loop below: a speed with its direction, then a ramp. A round without a ramp
  // clears the one before it.
  struct Edit {
    Rational speed;
    const char* ramp;  // none: no ramp
    bool reversed;
  };
  const struct {
    const char* name;
    std::vector<Edit> edits;
    // At 2x under a ramp that peaks at 2.5 this is 5. It sets how far a key may drift below.
    double fastest;  // source ticks a timeline tick shows at most
  } cases[] = {
      {"2x", {{{2, 1}, nullptr, false}}, 2.0},
      {"ramp up", {{{1, 1}, "ramp_up", false}}, 2.5},
      {"2x, then ramp up", {{{2, 1}, nullptr, false}, {{2, 1}, "ramp_up", false}}, 5.0},
      {"0.5x", {{{1, 2}, nullptr, false}}, 1.0},
      {"reversed", {{{1, 1}, nullptr, true}}, 1.0},
      {"hero, then reversed at 2x", {{{1, 1}, "hero", false}, {{2, 1}, "hero", true}}, 3.0},
  };
  for (const auto& k : cases) {
    Fixture f(5000);
    const ClipId id = f.add(f.video, 100, 240, 24);
    Clip& clip = *f.project.clip_mut(id);
    // Keys count from the clip's start, not the timeline's: 5 * 24 + 13 = 133 and 8 * 24 = 192.
    clip.transform.scale = Param::keyframed({{133, 1.0f, {}}, {192, 2.0f, Easing::ease_in()}});
    clip.volume = Param::keyframed({{133, 0.5f, {}}});
    // The source tick shown at a tick of the clip. It fetches the clip on each call, so the same
    // lambda serves before and after the edits.
    auto source_at = [&](std::int64_t tick) {
      const Clip& now = f.clip(id);
      return (*now.source_time_at(at24(now.timeline.start.value + tick)))->value;
    };
    // Must be read before the edits, as these are the pictures the keys have to stay on.
    const std::int64_t key_sources[] = {source_at(133), source_at(192)};
    for (const Edit& e : k.edits) {
      ASSERT_TRUE(f.project.set_clip_speed(id, e.speed, e.reversed, LaterClips::Follow)) << k.name;
      std::optional<Param> curve;
      if (e.ramp != nullptr) curve = speed_curve_preset(e.ramp);
      ASSERT_TRUE(f.project.set_speed_curve(id, curve, LaterClips::Follow)) << k.name;
    }
    const Clip& now = f.clip(id);
    const auto& scale = *now.transform.scale.keyframes();
    ASSERT_EQ(scale.size(), 2u) << k.name;
    for (std::size_t i = 0; i < scale.size(); ++i) {
      const std::int64_t tick = scale[i].t;
      EXPECT_TRUE(tick >= 0 && tick < now.timeline.duration.value) << k.name << ": key " << tick;
      const bool turned = now.reversed;
      // Reversing plays the later picture first, so the two keys swap places: key 0 is now
      // compared with the source of the old key 1.
      const std::int64_t was = key_sources[turned ? scale.size() - 1 - i : i];
      // Keys sit on whole ticks, and rounding to one can shift the picture by as much as a tick
      // shows. With a peak of 2.5 the allowance is 3 + 1 = 4 source ticks.
      EXPECT_LE(std::abs(source_at(tick) - was), std::ceil(k.fastest) + 1) << k.name << ": key " << i;
      // Values travel with their keys: 1 then 2 going forwards, 2 then 1 when reversed.
      EXPECT_EQ(scale[i].v, turned ? 2.0f - static_cast<float>(i) : 1.0f + static_cast<float>(i)) << k.name;
    }
    // The volume key began on the same tick as the first scale key, so it must still share a tick
    // with it, which is the second key after a reversal.
    EXPECT_EQ(now.volume.keyframes()->front().t, scale[now.reversed ? 1 : 0].t) << k.name;
  }
}

TEST(Retime, FadesShortenWithTheClip) {
  Fixture f;
  const ClipId c = f.add(f.video, 0, 40, 0);
  // The fades fill the clip exactly, 30 + 10 = 40. At 2x it is 20 long, and they scale with it to
  // 15 and 5.
  ASSERT_TRUE(f.project.set_clip_audio(c, std::nullopt, at24(30), at24(10)));
  ASSERT_TRUE(f.project.set_clip_speed(c, {2, 1}, false));
  EXPECT_EQ(f.clip(c).fade_in, 15);
  EXPECT_EQ(f.clip(c).fade_out, 5);
  // Cutting the clip to 10 leaves no room for 15 + 5. Just the sum is checked here, not how the
  // two share the loss.
  ASSERT_TRUE(f.project.trim_clip(c, range24(0, 10)));
  EXPECT_EQ(f.clip(c).fade_in + f.clip(c).fade_out, 10);
}

TEST(SetClipTransform, ConstantAndKeyed) {
  Fixture f;
  const TrackId v2 = f.add_track(TrackKind::Video);
  const ClipId c = f.add(v2, 0, 20, 10);
  f.project.clip_mut(c)->transform.rotation = Param::keyframed({{0, 0.0f, {}}});
  const ClipTransform t{{0.1f, 0.2f}, {0.5f, 0.5f}, 2.0f, 30.0f, 0.5f};
  // With a time given, a keyed property gets a key there and a constant one is replaced. The clip
  // covers 10..30, so 40 lies past its end and the key lands on the last tick, 19.
  ASSERT_TRUE(f.project.set_clip_transform(c, t, at24(40)));
  const auto* kf = f.clip(c).transform.rotation.keyframes();
  ASSERT_EQ(kf->size(), 2u);
  EXPECT_EQ(kf->back().t, 19);
  EXPECT_EQ(f.clip(c).transform.scale, Param::constant(2.0f));
  // Without a time, keyed properties are flattened to a constant too.
  ASSERT_TRUE(f.project.set_clip_transform(c, t, std::nullopt));
  EXPECT_EQ(f.clip(c).transform.rotation, Param::constant(30.0f));
  EXPECT_EQ(f.project.set_clip_transform(c, ClipTransform{{0, 0}, {0.5f, 0.5f}, 0, 0, 1}, std::nullopt)
                .error()
                .message(),
            "invalid transform: scale must be positive");
  const ClipId a = f.add(f.audio, 0, 20, 0);
  EXPECT_EQ(f.project.set_clip_transform(a, t, std::nullopt).error().kind, ModelErrorKind::TrackCannotHold);
  // A time at another rate is refused, not converted.
  EXPECT_EQ(f.project.set_clip_transform(c, t, RationalTime{1, {25, 1}}).error().kind, ModelErrorKind::RateMismatch);
}

TEST(SetClipAudio, VolumeAndFades) {
  Fixture f;
  const ClipId c = f.add(f.video, 0, 20, 0);
  f.project.clip_mut(c)->volume = Param::keyframed({{0, 0.5f, {}}});
  // No volume given means leave it alone, so its keyframe survives. Fades of 12 + 8 may fill the
  // 20 ticks exactly.
  ASSERT_TRUE(f.project.set_clip_audio(c, std::nullopt, at24(12), at24(8)));
  EXPECT_FALSE(f.clip(c).volume.is_constant());
  // 10 is the upper limit and still allowed; a given volume replaces the keyframes.
  ASSERT_TRUE(f.project.set_clip_audio(c, 10.0f, at24(3), at24(4)));
  EXPECT_EQ(f.clip(c).volume, Param::constant(10.0f));
  EXPECT_EQ(f.clip(c).fade_in, 3);
  // NaN compares false with both limits, so a check for "below 0 or above 10" would let it
  // through.
  for (float bad : {10.0001f, NAN}) {
    EXPECT_EQ(f.project.set_clip_audio(c, bad, at24(0), at24(0)).error().text, "volume must be between 0 and 10");
  }
  EXPECT_EQ(f.project.set_clip_audio(c, std::nullopt, at24(-1), at24(0)).error().text, "fade_in must be \u2265 0");
  EXPECT_EQ(f.project.set_clip_audio(c, std::nullopt, at24(0), at24(21)).error().text,
            "fade_out (21 ticks) is longer than the clip (20 ticks)");
  // Together the fades never outrun the clip.
  EXPECT_EQ(f.project.set_clip_audio(c, std::nullopt, at24(12), at24(9)).error().text,
            "fade_in and fade_out (21 ticks together) are longer than the clip (20 ticks)");
  // Still the 3 set above, as the refused calls changed nothing.
  EXPECT_EQ(f.clip(c).fade_in, 3);
  // Even a zero fade must carry the timeline's rate.
  EXPECT_EQ(f.project.set_clip_audio(c, std::nullopt, {0, {25, 1}}, at24(0)).error().kind,
            ModelErrorKind::RateMismatch);
}

TEST(ClipFlags, BeatsPitchDenoiseCrop) {
  Fixture f;
  const ClipId c = f.add(f.video, 0, 100, 0);
  f.project.clip_mut(c)->beats = {1};
  // Returns the old beats, as an undo would need. The new ones are sorted, the second 5 is
  // dropped, and so is 999999, far outside the clip.
  auto old = f.project.set_clip_beats(c, {5, 3, 5, 999999});
  ASSERT_TRUE(old);
  EXPECT_EQ(*old, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(f.clip(c).beats, (std::vector<std::int64_t>{3, 5}));
  ASSERT_TRUE(f.project.set_clip_pitch(c, false));
  EXPECT_FALSE(f.clip(c).preserve_pitch);
  // The value returned is the earlier setting, not the new one: false at first, then the true just
  // set.
  EXPECT_EQ(f.project.set_clip_denoise(c, true).value(), false);
  EXPECT_EQ(f.project.set_clip_denoise(c, false).value(), true);
  ASSERT_TRUE(f.project.set_clip_crop(c, CropRect{0.1f, 0.1f, 0.5f, 0.5f}, true, false));
  EXPECT_TRUE(f.clip(c).flip_h);

  const TrackId text = f.add_track(TrackKind::Text);
  auto g = *f.project.add_generated(text, Generator::Text{"t", {}}, range24(0, 10));
  EXPECT_EQ(f.project.set_clip_beats(g, {}).error().text, "beats require a media-backed clip");
  EXPECT_EQ(f.project.set_clip_pitch(g, true).error().text, "pitch lock requires a media-backed clip");
  EXPECT_EQ(f.project.set_clip_denoise(g, true).error().text, "noise reduction requires a media-backed clip");
  // Clearing a ramp is refused here as well, though it would change nothing.
  EXPECT_EQ(f.project.set_speed_curve(g, std::nullopt).error().text, "speed ramps require a media-backed clip");
  EXPECT_EQ(f.project.set_clip_audio(g, 1.0f, at24(0), at24(0)).error().text, "volume requires a media-backed clip");
}

TEST(SetGenerator, KindRulesAndFiniteValues) {
  Fixture f;
  const TrackId sticker = f.add_track(TrackKind::Sticker);
  auto s = *f.project.add_generated(sticker, Generator::SolidColor{}, range24(0, 10));
  EXPECT_TRUE(f.project.set_generator(s, Generator::Shape{}));
  EXPECT_TRUE(f.project.set_generator(s, Generator::Sticker{}));
  // A clip may change generator just within what its track holds: this sticker track takes solid
  // colours, shapes and stickers, but no text.
  EXPECT_EQ(f.project.set_generator(s, Generator::Text{}).error().kind, ModelErrorKind::TrackCannotHold);
  const ClipId m = f.add(f.video, 0, 10, 0);
  EXPECT_EQ(f.project.set_generator(m, Generator::Text{}).error().kind, ModelErrorKind::TrackCannotHold);
  Generator::Shape huge;
  huge.width = INFINITY;
  EXPECT_EQ(f.project.set_generator(s, huge).error().kind, ModelErrorKind::InvalidParameter);
  // 20..25 is free on this track, so the refusal comes from the infinite width and not from an
  // overlap.
  EXPECT_EQ(f.project.add_generated(sticker, huge, range24(20, 5)).error().kind, ModelErrorKind::InvalidParameter);
  Generator::Text nan_text;
  nan_text.style.size = NAN;
  const TrackId text = f.add_track(TrackKind::Text);
  EXPECT_EQ(f.project.add_generated(text, nan_text, range24(0, 5)).error().kind, ModelErrorKind::InvalidParameter);
  EXPECT_EQ(f.project.add_generated(text, Generator::Text{}, range24(0, 0)).error().kind,
            ModelErrorKind::InvalidTimeRange);
}

TEST(ParamEdits, VolumeTransformAndEffects) {
  Fixture f;
  const ClipId a = f.add(f.audio, 0, 100, 100);
  ASSERT_TRUE(f.project.set_param_constant(a, ClipParam::volume(), ParamValue::scalar(0.5f)));
  EXPECT_EQ(f.project.set_param_constant(a, ClipParam::scale(), ParamValue::scalar(2)).error().kind,
            ModelErrorKind::TrackCannotHold);
  // Volume goes through the same scalar check as effect parameters, hence the wording.
  EXPECT_EQ(f.project.set_param_constant(a, ClipParam::volume(), ParamValue::vec2(1, 1)).error().text,
            "effect parameters take a scalar value");
  // Positions are passed in timeline ticks and stored from the clip's start: 110 - 100 = 10.
  ASSERT_TRUE(f.project.set_param_keyframe(a, ClipParam::volume(), at24(110), ParamValue::scalar(0.2f), {}));
  EXPECT_EQ(f.clip(a).volume.keyframes()->front().t, 10);
  EXPECT_EQ(f.project.remove_param_keyframe(a, ClipParam::volume(), at24(120)).error().text,
            "no volume keyframe at 120 to remove");
  // The clip covers 100..200 with the end left out, so 200 is the first tick outside.
  EXPECT_EQ(f.project.set_param_keyframe(a, ClipParam::volume(), at24(200), ParamValue::scalar(1), {}).error().text,
            fmt::format("keyframe position 200 is outside clip {}", a));

  const ClipId v = f.add(f.video, 0, 100, 100);
  EXPECT_EQ(f.project.set_param_constant(v, ClipParam::speed(), ParamValue::scalar(1)).error().text,
            "parameter is not a clip transform property");
  ASSERT_TRUE(f.project.set_param_keyframe(v, ClipParam::position(), at24(150), ParamValue::vec2(1, 2), {}));
  // This message counts from the clip's start, 151 - 100 = 51, whereas the volume one above names
  // the timeline position.
  EXPECT_EQ(f.project.remove_param_keyframe(v, ClipParam::position(), at24(151)).error().text,
            "no Position keyframe at tick 51");
  ASSERT_TRUE(f.project.remove_param_keyframe(v, ClipParam::position(), at24(150)));

  // No effect has been added yet, so index 0 is already out of range.
  EXPECT_EQ(f.project.set_param_constant(v, ClipParam::effect_param(0, 0), ParamValue::scalar(1)).error().text,
            "effect index 0 out of range");
  ASSERT_EQ(f.project.add_effect(v, "glow").value(), 0u);
  ASSERT_TRUE(f.project.set_param_keyframe(v, ClipParam::effect_param(0, 1), at24(120), ParamValue::scalar(2), {}));
  EXPECT_EQ(f.project.remove_param_keyframe(v, ClipParam::effect_param(0, 1), at24(121)).error().text,
            "no keyframe at tick 21 on glow.intensity");
  // The glow effect's parameters end at index 1, the intensity keyed above.
  EXPECT_EQ(f.project.set_param_constant(v, ClipParam::effect_param(0, 2), ParamValue::scalar(1)).error().text,
            "effect 'glow' has no parameter at index 2");
}

TEST(KeyframeOffset, Checks) {
  Fixture f;
  const ClipId c = f.add(f.video, 0, 10, 5);
  // The clip covers 5..15, so 7 is offset 2. Position 15 is refused, not pulled back to the last
  // tick as set_clip_transform does.
  EXPECT_EQ(f.project.keyframe_offset(c, at24(7)).value(), 2);
  EXPECT_EQ(f.project.keyframe_offset(c, at24(15)).error().text, fmt::format("keyframe position 15 is outside clip {}", c));
  EXPECT_EQ(f.project.keyframe_offset(c, {7, {25, 1}}).error().kind, ModelErrorKind::RateMismatch);
  EXPECT_EQ(f.project.keyframe_offset(ClipId{999999}, at24(7)).error().kind, ModelErrorKind::UnknownClip);
}

}  // namespace
}  // namespace tarvane::models
