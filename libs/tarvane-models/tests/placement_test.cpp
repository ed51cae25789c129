#include <gtest/gtest.h>

#include <functional>

#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

TEST(AddClip, LengthAndBounds) {
  Fixture f(1000, {48, 1});
  auto id = f.project.add_clip(f.video, f.media, range_at(0, 48, {48, 1}), at24(0));
  ASSERT_TRUE(id);
  EXPECT_EQ(f.clip(*id).timeline, range24(0, 24));
  EXPECT_EQ(f.clip(*id).speed, (Rational{1, 1}));

  Fixture still(5000, {1000, 1}, true);
  auto s = still.project.add_clip(still.video, still.media, range_at(0, 1, {1000, 1}), at24(0));
  ASSERT_TRUE(s);
  EXPECT_EQ(still.clip(*s).timeline.duration.value, 1);
  EXPECT_TRUE(still.project.add_clip(still.video, still.media, range_at(10000, 100, {1000, 1}), at24(10)));

  // A source counted finer than its media's rate by a whole factor (a 48 fps
  // file at 240 ticks a second, to start between two pictures), to the
  // file's end and no further.
  auto fine = f.project.add_clip(f.video, f.media, range_at(4995, 5, {240, 1}), at24(100));
  ASSERT_TRUE(fine) << fine.error().message();
  EXPECT_EQ(f.clip(*fine).timeline, range24(100, 1));
  EXPECT_EQ(f.project.add_clip(f.video, f.media, range_at(4996, 5, {240, 1}), at24(200))
                .error()
                .message(),
            "source range is outside the media bounds");
  EXPECT_EQ(
      f.project.add_clip(f.video, f.media, range_at(0, 5, {72, 1}), at24(200)).error().message(),
      "rate mismatch: expected Rational { num: 48, den: 1 }, got Rational { num: 72, den: 1 }");
}

TEST(AddClip, Refusals) {
  Fixture f(100);
  const TrackId text = f.add_track(TrackKind::Text);
  struct Case {
    TrackId track;
    MediaId media;
    TimeRange source;
    RationalTime start;
    std::string error;
  };
  const Case cases[] = {
      {f.video, MediaId{999999}, range24(0, 10), at24(0), "unknown media: MediaId#999999"},
      {f.video, f.media, range_at(0, 10, {25, 1}), at24(0),
       "rate mismatch: expected Rational { num: 24, den: 1 }, got Rational { num: 25, den: 1 }"},
      {f.video, f.media, range24(0, 10), {0, {30, 1}},
       "rate mismatch: expected Rational { num: 24, den: 1 }, got Rational { num: 30, den: 1 }"},
      {f.video, f.media, range24(0, 0), at24(0), ModelError::invalid_time_range().message()},
      {f.video, f.media, range24(-1, 10), at24(0), "source range is outside the media bounds"},
      {f.video, f.media, range24(1, 100), at24(0), "source range is outside the media bounds"},
      {text, f.media, range24(0, 10), at24(0), fmt::format("track {} (Text) cannot hold this clip", text)},
      {TrackId{999999}, f.media, range24(0, 10), at24(0), "unknown track: TrackId#999999"},
  };
  for (const Case& c : cases) {
    auto r = f.project.add_clip(c.track, c.media, c.source, c.start);
    ASSERT_FALSE(r) << c.error;
    EXPECT_EQ(r.error().message(), c.error);
  }
  EXPECT_TRUE(f.project.add_clip(f.video, f.media, range24(0, 100), at24(0)));
  EXPECT_TRUE(f.project.add_clip(f.video, f.media, range24(0, 10), at24(100)));
  EXPECT_EQ(f.project.add_clip(f.video, f.media, range24(0, 10), at24(99)).error().message(),
            fmt::format("clip overlaps an existing clip on {}", f.video));
  auto solid = f.project.add_generated(f.video, Generator::SolidColor{}, range24(500, 5));
  EXPECT_EQ(solid.error().message(), fmt::format("track {} (Video) cannot hold this clip", f.video));
}

TEST(SplitClip, MediaSourcesAndFields) {
  Fixture f(1000);
  const ClipId c = f.add(f.video, 0, 100, 0);
  Clip& clip = *f.project.clip_mut(c);
  clip.fade_in = 5;
  clip.fade_out = 8;
  clip.link = 3;
  clip.audio_detached = true;
  auto right = f.project.split_clip(c, at24(30));
  ASSERT_TRUE(right);
  EXPECT_EQ(f.clip(c).timeline, range24(0, 30));
  EXPECT_EQ(f.clip(c).content.media()->source, range24(0, 30));
  EXPECT_EQ(f.clip(c).fade_in, 5);
  EXPECT_EQ(f.clip(c).fade_out, 0);
  EXPECT_EQ(f.clip(*right).timeline, range24(30, 70));
  EXPECT_EQ(f.clip(*right).content.media()->source, range24(30, 70));
  EXPECT_EQ(f.clip(*right).fade_in, 0);
  EXPECT_EQ(f.clip(*right).fade_out, 8);
  EXPECT_FALSE(f.clip(*right).link);
  // Both parts of a picture whose sound was detached stay silent.
  EXPECT_TRUE(f.clip(*right).audio_detached);
  EXPECT_EQ(f.project.timeline.track_of_clip(*right), f.video);

  const ClipId r = f.add(f.video, 0, 100, 200);
  f.project.clip_mut(r)->reversed = true;
  auto rr = f.project.split_clip(r, at24(230));
  ASSERT_TRUE(rr);
  EXPECT_EQ(f.clip(r).content.media()->source, range24(70, 30));
  EXPECT_EQ(f.clip(*rr).content.media()->source, range24(0, 70));

  // Speed 2/1: timeline [400, 450) with source [0, 100), cut at +10 gives J = 20.
  const ClipId s = f.add(f.video, 0, 100, 400);
  ASSERT_TRUE(f.project.set_clip_speed(s, {2, 1}, false));
  auto sr = f.project.split_clip(s, at24(410));
  ASSERT_TRUE(sr);
  EXPECT_EQ(f.clip(s).content.media()->source, range24(0, 20));
  EXPECT_EQ(f.clip(*sr).content.media()->source, range24(20, 80));
}

TEST(SplitClip, Refusals) {
  Fixture f(1000);
  const ClipId c = f.add(f.video, 0, 100, 0);
  EXPECT_EQ(f.project.split_clip(c, at24(0)).error().kind, ModelErrorKind::InvalidTimeRange);
  EXPECT_EQ(f.project.split_clip(c, at24(100)).error().kind, ModelErrorKind::InvalidTimeRange);
  EXPECT_EQ(f.project.split_clip(ClipId{999999}, at24(5)).error().kind, ModelErrorKind::UnknownClip);
  const ClipId one = f.add(f.video, 0, 1, 200);
  f.project.clip_mut(one)->timeline.duration.value = 10;  // a one-tick source shown longer
  EXPECT_EQ(f.project.split_clip(one, at24(205)).error().kind, ModelErrorKind::InvalidTimeRange);
  // A zero speed read from a file counts as 1/1.
  f.project.clip_mut(c)->speed = {0, 0};
  auto right = f.project.split_clip(c, at24(40));
  ASSERT_TRUE(right);
  EXPECT_EQ(f.clip(c).content.media()->source, range24(0, 40));
}

TEST(SplitClip, GeneratedClip) {
  Fixture f;
  const TrackId text = f.add_track(TrackKind::Text);
  auto g = f.project.add_generated(text, Generator::Text{"t", {}}, range24(0, 100));
  ASSERT_TRUE(g);
  f.project.clip_mut(*g)->fade_out = 8;
  auto right = f.project.split_clip(*g, at24(50));
  ASSERT_TRUE(right);
  EXPECT_EQ(f.clip(*g).fade_out, 0);
  EXPECT_EQ(f.clip(*right).fade_out, 8);
  EXPECT_EQ(f.clip(*right).content, f.clip(*g).content);
}

// What a clip shows and plays at each of its ticks, and the part of a split
// it falls in.
struct Shown {
  ClipTransform transform;
  float gain;
  float effect;
  std::optional<RationalTime> source;
};

Shown shown(const Clip& c, std::int64_t timeline_tick) {
  const std::int64_t local = timeline_tick - c.timeline.start.value;
  const std::int64_t length = c.timeline.duration.value;
  return {c.transform.sample_at_tick(local), Clip::volume_at(local, length, c.volume, c.fade_in, c.fade_out),
          c.effects.empty() ? 0.0f : c.effects[0].params.at("threshold").sample(static_cast<double>(local)),
          // The picture of the 24 fps media: a part may count its source finer.
          *c.source_time_at(at24(timeline_tick), {24, 1})};
}

// A split clip shows at every tick what the whole showed there: transform,
// keys (linear and eased), effect parameters, volume and fades, pictures
// under a speed ramp; crop, flips and effects go to both parts.
TEST(SplitClip, BothPartsShowWhatTheWholeShowed) {
  const auto animated = [](Clip& c) {
    c.transform.scale = Param::keyframed({{0, 0.5f, {}}, {200, 1.0f, {}}});
    c.transform.position = Vec2Param::keyframed({{20, {0.0f, 0.0f}, Easing::ease_in_out()}, {180, {0.3f, -0.2f}, {}}});
    c.transform.rotation = Param::keyframed({{100, 0.0f, Easing::bezier(0.2f, 0.9f, 0.3f, 1.4f)}, {190, 45.0f, {}}});
  };
  const struct {
    const char* name;
    std::int64_t cut;  // ticks into the clip
    std::function<void(Clip&)> set_up;
  } cases[] = {
      {"keyed scale, eased position and rotation", 142, animated},
      {"a cut before every key and after every key", 10,
       [](Clip& c) { c.transform.opacity = Param::keyframed({{50, 0.2f, Easing::ease_out()}, {60, 0.9f, {}}}); }},
      {"a still look", 77,
       [](Clip& c) {
         c.transform.opacity = Param::constant(0.5f);
         c.transform.anchor_point = Vec2Param::constant({0.5f, 1.0f});
         c.transform.position = Vec2Param::constant({0.1f, 0.2f});
         c.crop = {0.1f, 0.2f, 0.5f, 0.6f};
         c.flip_h = true;
         c.effects = {{"glow", {{"threshold", Param::keyframed({{0, 0.2f, {}}, {150, 0.8f, Easing::ease_in()}})}}}};
       }},
      {"a cut 10 ticks into a 43-tick fade-out", 200 - 43 + 10,
       [](Clip& c) {
         c.fade_out = 43;
         c.volume = Param::keyframed({{0, 0.8f, {}}, {190, 0.4f, {}}});
       }},
      {"a cut inside a fade-in", 20,
       [](Clip& c) {
         c.fade_in = 48;
         c.volume = Param::constant(0.7f);
       }},
      {"a speed ramp", 120, [](Clip& c) { c.speed_curve = *speed_curve_preset("montage"); }},
      {"a reversed ramp", 50,
       [](Clip& c) {
         c.reversed = true;
         c.speed_curve = *speed_curve_preset("hero");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(1000);
    const ClipId id = f.add(f.video, 100, 200, 50);
    c.set_up(*f.project.clip_mut(id));
    const Clip whole = f.clip(id);
    auto right = f.project.split_clip(id, at24(50 + c.cut));
    ASSERT_TRUE(right);
    const Clip& left = f.clip(id);
    const Clip& tail = f.clip(*right);
    for (const Clip* part : {&left, &tail}) {
      EXPECT_EQ(part->crop, whole.crop);
      EXPECT_EQ(part->flip_h, whole.flip_h);
      EXPECT_EQ(part->effects.size(), whole.effects.size());
      EXPECT_EQ(part->speed, whole.speed);
      EXPECT_EQ(part->reversed, whole.reversed);
    }
    for (std::int64_t tick = 50; tick < 250; ++tick) {
      SCOPED_TRACE(tick);
      const Shown was = shown(whole, tick);
      const Shown is = shown(tick < 50 + c.cut ? left : tail, tick);
      EXPECT_NEAR(is.transform.scale, was.transform.scale, 1e-4);
      EXPECT_NEAR(is.transform.rotation, was.transform.rotation, 0.05);
      EXPECT_NEAR(is.transform.opacity, was.transform.opacity, 1e-4);
      EXPECT_NEAR(is.transform.position.x, was.transform.position.x, 1e-4);
      EXPECT_NEAR(is.transform.position.y, was.transform.position.y, 1e-4);
      EXPECT_EQ(is.transform.anchor_point, was.transform.anchor_point);
      EXPECT_NEAR(is.effect, was.effect, 1e-3);
      EXPECT_NEAR(is.gain, was.gain, 0.03 * was.gain + 1e-4);
      ASSERT_TRUE(is.source && was.source);
      EXPECT_NEAR(static_cast<double>(is.source->value), static_cast<double>(was.source->value), 1.0);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// A cut rolled after a split, or a part trimmed back out to the whole's
// ends, shows the whole's animation on the ticks its edge took over: each
// part keeps the keys beyond its edge.
TEST(SplitClip, ARolledCutShowsTheWholesAnimation) {
  const struct {
    const char* name;
    std::int64_t
        roll;  // ticks the cut in the middle moves; 0: each part pulled back to the whole's ends
    std::function<void(Clip&)> keys;
    Rational speed = {1, 1};
    bool reversed = false;
    const char* ramp = nullptr;
  } cases[] = {
      {"linear opacity, rolled later", 40,
       [](Clip& c) {
         c.transform.opacity = Param::keyframed({{0, 1.0f, {}}, {160, 0.0f, {}}});
       }},
      {"eased scale and an effect, rolled earlier", -35,
       [](Clip& c) {
         c.transform.scale = Param::keyframed({{30, 0.5f, Easing::ease_in_out()}, {170, 1.5f, {}}});
         c.effects = {
             {"glow",
              {{"threshold", Param::keyframed({{20, 0.2f, Easing::ease_in()}, {180, 0.8f, {}}})}}}};
       }},
      {"keys only beyond the cut, rolled later", 60,
       [](Clip& c) {
         c.transform.rotation = Param::keyframed({{120, 0.0f, {}}, {150, 90.0f, {}}});
       }},
      {"at twice the speed, rolled later",
       30,
       [](Clip& c) {
         c.transform.opacity = Param::keyframed({{10, 0.2f, {}}, {95, 0.9f, Easing::ease_out()}});
       },
       {2, 1}},
      {"reversed, rolled earlier",
       -50,
       [](Clip& c) {
         c.transform.position =
             Vec2Param::keyframed({{0, {0.0f, 0.0f}, {}}, {199, {0.5f, -0.5f}, {}}});
       },
       {1, 1},
       true},
      {"under a ramp, each part pulled back",
       0,
       [](Clip& c) {
         const std::int64_t last = c.timeline.duration.value - 1;
         c.transform.opacity = Param::keyframed({{0, 1.0f, {}}, {last, 0.0f, {}}});
       },
       {1, 1},
       false,
       "montage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(2000);
    const ClipId id = f.add(f.video, 400, 200, 50);
    ASSERT_TRUE(f.project.set_clip_speed(id, c.speed, c.reversed));
    if (c.ramp != nullptr) {
      ASSERT_TRUE(f.project.set_speed_curve(id, speed_curve_preset(c.ramp)));
    }
    c.keys(*f.project.clip_mut(id));
    const Clip whole = f.clip(id);
    const std::int64_t length = whole.timeline.duration.value;
    const std::int64_t cut = 50 + length / 2;
    auto right = f.project.split_clip(id, at24(cut));
    ASSERT_TRUE(right);
    // What the user leaves on the lane: the rolled pair, or each part alone
    // trimmed back to the whole.
    std::vector<std::pair<Project, std::vector<ClipId>>> results;
    if (c.roll != 0) {
      Project rolled = f.project;
      const std::int64_t at = cut + c.roll;
      // The part that grows is trimmed after the one that gives way.
      const bool later = c.roll > 0;
      ASSERT_TRUE(rolled.trim_clip(later ? *right : id,
                                   later ? range24(at, 50 + length - at) : range24(50, at - 50)));
      ASSERT_TRUE(rolled.trim_clip(later ? id : *right,
                                   later ? range24(50, at - 50) : range24(at, 50 + length - at)));
      results.push_back({std::move(rolled), {id, *right}});
    } else {
      for (const ClipId keep : {id, *right}) {
        Project alone = f.project;
        ASSERT_TRUE(alone.remove_clip(keep == id ? *right : id));
        ASSERT_TRUE(alone.trim_clip(keep, whole.timeline));
        results.push_back({std::move(alone), {keep}});
      }
    }
    for (const auto& [project, parts] : results) {
      for (std::int64_t tick = 50; tick < 50 + length; ++tick) {
        SCOPED_TRACE(tick);
        const Clip* part = nullptr;
        for (const ClipId p : parts) {
          const Clip* k = project.clip(p);
          if (tick >= k->timeline.start.value && tick < k->timeline.end_value()) part = k;
        }
        ASSERT_NE(part, nullptr);
        const Shown was = shown(whole, tick);
        const Shown is = shown(*part, tick);
        EXPECT_NEAR(is.transform.scale, was.transform.scale, 1e-4);
        EXPECT_NEAR(is.transform.rotation, was.transform.rotation, 0.05);
        EXPECT_NEAR(is.transform.opacity, was.transform.opacity, 1e-4);
        EXPECT_NEAR(is.transform.position.x, was.transform.position.x, 1e-4);
        EXPECT_NEAR(is.transform.position.y, was.transform.position.y, 1e-4);
        EXPECT_NEAR(is.effect, was.effect, 1e-3);
        ASSERT_TRUE(is.source && was.source);
        EXPECT_NEAR(static_cast<double>(is.source->value), static_cast<double>(was.source->value),
                    1.0);
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// A densely keyed clip (a ducked music bed: a dip for every phrase) cut at
// many points: each part shows what the whole showed, and the parts together
// hold about the whole's keys, not each of them all.
TEST(SplitClip, ADenselyKeyedClipCutManyTimesHoldsItsKeysAboutOnce) {
  Fixture f(20000);
  const ClipId id = f.add(f.audio, 0, 10000, 0);
  Param::Keyframes dips;
  for (std::int64_t t = 0; t < 10000; t += 10)
    dips.push_back({t, (t / 10) % 2 == 0 ? 1.0f : 0.3f, {}});
  f.project.clip_mut(id)->volume = Param::keyframed(std::move(dips));
  const Clip whole = f.clip(id);
  for (std::int64_t at = 9900; at > 0; at -= 100)
    ASSERT_TRUE(f.project.split_clip(id, at24(at + 7)));
  std::size_t keys = 0;
  for (const Clip* part : f.project.timeline.track(f.audio)->clips_sorted()) {
    keys += part->volume.keyframes()->size();
    for (std::int64_t tick = part->timeline.start.value; tick < part->timeline.end_value();
         ++tick) {
      const double local = static_cast<double>(tick - part->timeline.start.value);
      ASSERT_NEAR(part->volume.sample(local), whole.volume.sample(static_cast<double>(tick)), 1e-5)
          << tick;
    }
  }
  EXPECT_EQ(f.project.timeline.track(f.audio)->clips.size(), 100u);
  // Each part adds a key at each edge and keeps the one beyond each.
  EXPECT_LE(keys, 1000u + 6u * 100u);
}

// After a trim every key is still on the picture it was set on (a
// generated clip's on its place on the timeline), and one that falls outside
// the clip stays there for a trim back.
TEST(TrimClip, KeysStayOnTheirPictures) {
  const struct {
    const char* name;
    std::function<void(Clip&)> set_up;
    TimeRange to;  // the clip is [100, 300) with keys at 10, 80 and 190
  } cases[] = {
      {"a left trim by 47", [](Clip&) {}, range24(147, 153)},
      {"a right trim past a key", [](Clip&) {}, range24(100, 150)},
      {"both edges out", [](Clip&) {}, range24(60, 280)},
      {"reversed, a left trim", [](Clip& c) { c.reversed = true; }, range24(130, 170)},
      {"at twice the speed, a left trim", [](Clip& c) { c.speed = {2, 1}; }, range24(120, 180)},
      {"a ramp, a left trim", [](Clip& c) { c.speed_curve = *speed_curve_preset("montage"); }, range24(140, 160)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(2000);
    const ClipId id = f.add(f.video, 600, 200, 100);
    Clip& clip = *f.project.clip_mut(id);
    c.set_up(clip);
    const Param keys = Param::keyframed({{10, 0.1f, {}}, {80, 0.5f, {}}, {190, 0.9f, {}}});
    clip.transform.opacity = keys;
    clip.volume = keys;
    const Clip before = clip;
    ASSERT_TRUE(f.project.trim_clip(id, c.to));
    const Clip& after = f.clip(id);
    ASSERT_EQ(after.transform.opacity.keyframes()->size(), 3u);
    EXPECT_EQ(after.volume, after.transform.opacity);
    for (std::size_t i = 0; i < 3; ++i) {
      const std::int64_t was = before.timeline.start.value + (*keys.keyframes())[i].t;
      const std::int64_t is = after.timeline.start.value + (*after.transform.opacity.keyframes())[i].t;
      // The picture of the 24 fps media: a trim may count the source finer.
      const auto shown = [](const Clip& k, std::int64_t tick) { return *k.source_time_at(at24(tick), {24, 1}); };
      if (is < after.timeline.start.value || is >= after.timeline.end_value()) {
        EXPECT_EQ(is, was) << "key " << i << " outside the clip";
        continue;
      }
      ASSERT_TRUE(shown(before, was) && shown(after, is)) << "key " << i;
      EXPECT_NEAR(static_cast<double>(shown(after, is)->value), static_cast<double>(shown(before, was)->value), 1.0)
          << "key " << i;
    }
  }
  // A text clip's key stays on its place on the timeline.
  Fixture f;
  const TrackId text = f.add_track(TrackKind::Text);
  const ClipId caption = *f.project.add_generated(text, Generator::Text{"t", {}}, range24(0, 100));
  f.project.clip_mut(caption)->transform.scale = Param::keyframed({{60, 2.0f, {}}});
  ASSERT_TRUE(f.project.trim_clip(caption, range24(25, 75)));
  EXPECT_EQ(f.clip(caption).transform.scale.keyframes()->front().t, 35);
}

TEST(TrimClip, SourceFollowsTheEdges) {
  struct Case {
    TimeRange to;
    std::optional<TimeRange> source;  // none: SourceOutOfBounds
    bool image;
  };
  const Case cases[] = {
      {range24(120, 80), range24(70, 80), false},
      {range24(80, 120), range24(30, 120), false},
      {range24(0, 200), std::nullopt, false},
      {range24(0, 200), range24(0, 200), true},
  };
  for (const Case& c : cases) {
    Fixture f(1000, {24, 1}, c.image);
    const ClipId id = f.add(f.video, 50, 100, 100);
    auto r = f.project.trim_clip(id, c.to);
    if (c.source) {
      ASSERT_TRUE(r) << r.error().message();
      EXPECT_EQ(f.clip(id).content.media()->source, *c.source);
      EXPECT_EQ(f.clip(id).timeline, c.to);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().kind, ModelErrorKind::SourceOutOfBounds);
      EXPECT_EQ(f.clip(id).timeline, range24(100, 100));
    }
  }
  Fixture f;
  const ClipId id = f.add(f.video, 0, 10, 0);
  f.add(f.video, 0, 10, 10);
  EXPECT_EQ(f.project.trim_clip(id, range24(0, 11)).error().kind, ModelErrorKind::Overlap);
  EXPECT_EQ(f.project.trim_clip(id, range24(0, 0)).error().kind, ModelErrorKind::InvalidTimeRange);
}

// Source frames 600..1200 of a 1,200-frame 30 fps file on the 24 fps
// timeline: a 480-tick piece that reaches the file's end. A moved edge is
// counted exactly, at 120/1 (one 24 fps tick is 5 of its ticks, a 30 fps
// picture 4), and no edge goes past the file's last picture.
TEST(TrimClip, EdgesMoveExactlyAndNeverPastTheFile) {
  const Rational fps30{30, 1};
  const Rational fine{120, 1};
  struct Case {
    const char* trim;
    std::int64_t start, duration;  // the new timeline range
    std::int64_t file = 1200;
    std::int64_t first, last;      // the source range's ends at 120/1; last -1: refused
  };
  const Case cases[] = {
      {"left edge 24 frames in", 24, 456, 1200, 2520, 4800},
      {"left edge 50 frames in: picture 662.5", 50, 430, 1200, 2650, 4800},
      {"left edge 51 frames in", 51, 429, 1200, 2655, 4800},
      {"left edge 50 in, right edge 3 in", 50, 427, 1200, 2650, 4785},
      {"right edge 1 frame out", 0, 481, 1200, 2400, -1},
      {"right edge 1 out, the file 2 pictures longer", 0, 481, 1202, 2400, 4805},
      {"right edge 2 out, the file 2 pictures longer: half a picture past it", 0, 482, 1202, 2400, -1},
  };
  for (const Case& k : cases) {
    Fixture f(k.file, fps30);
    const ClipId id = f.add(f.video, 600, 600, 0);
    ASSERT_EQ(f.clip(id).timeline, range24(0, 480));
    const auto r = f.project.trim_clip(id, range24(k.start, k.duration));
    if (k.last < 0) {
      ASSERT_FALSE(r) << k.trim;
      EXPECT_EQ(r.error().kind, ModelErrorKind::SourceOutOfBounds) << k.trim;
      EXPECT_EQ(f.clip(id).content.media()->source, range_at(600, 600, fps30)) << k.trim;
      continue;
    }
    ASSERT_TRUE(r) << k.trim << ": " << r.error().message();
    EXPECT_EQ(f.clip(id).content.media()->source, range_at(k.first, k.last - k.first, fine)) << k.trim;
  }
}

TEST(MoveClip, SameAndOtherTrack) {
  Fixture f;
  const ClipId a = f.add(f.video, 0, 10, 0);
  EXPECT_EQ(f.project.move_clip(a, f.video, at24(-1)).error().kind, ModelErrorKind::InvalidTimeRange);
  ASSERT_TRUE(f.project.move_clip(a, f.video, at24(5)));  // overlaps only its own old range
  EXPECT_EQ(f.clip(a).timeline, range24(5, 10));
  const TrackId v2 = f.add_track(TrackKind::Video);
  ASSERT_TRUE(f.project.move_clip(a, v2, at24(0)));
  EXPECT_EQ(f.project.timeline.track_of_clip(a), v2);
  EXPECT_TRUE(f.project.timeline.track(f.video)->clips.empty());
  const TrackId text = f.add_track(TrackKind::Text);
  EXPECT_EQ(f.project.move_clip(a, text, at24(0)).error().kind, ModelErrorKind::TrackCannotHold);
  const ClipId b = f.add(f.video, 0, 10, 0);
  EXPECT_EQ(f.project.move_clip(b, v2, at24(9)).error().kind, ModelErrorKind::Overlap);
  EXPECT_EQ(f.project.move_clip(b, TrackId{999999}, at24(9)).error().kind, ModelErrorKind::UnknownTrack);
}

TEST(RippleDelete, ClosesTheGap) {
  Fixture f;
  f.add(f.video, 0, 10, 0);
  const ClipId mid = f.add(f.video, 0, 10, 10);
  const ClipId last = f.add(f.video, 0, 5, 25);
  const ClipId other = f.add(f.audio, 0, 5, 25);
  auto removed = f.project.ripple_delete(mid);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->id, mid);
  EXPECT_EQ(f.clip(last).timeline, range24(15, 5));
  EXPECT_EQ(f.clip(other).timeline, range24(25, 5));
  EXPECT_FALSE(f.project.timeline.track_of_clip(mid));
  EXPECT_EQ(f.project.ripple_delete(mid).error().kind, ModelErrorKind::UnknownClip);
}

TEST(ShiftClips, Cases) {
  struct Case {
    std::int64_t from;
    std::int64_t delta;
    std::optional<std::int64_t> result;  // none: nothing moved
    std::optional<ModelErrorKind> error;
  };
  const Case cases[] = {
      {15, -10, 10, std::nullopt},
      {15, -11, std::nullopt, ModelErrorKind::Overlap},
      {15, 0, std::nullopt, ModelErrorKind::InvalidTimeRange},
      {40, 5, std::nullopt, std::nullopt},
      {0, -1, std::nullopt, ModelErrorKind::InvalidTimeRange},
      {15, 5, 25, std::nullopt},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.add(f.video, 0, 10, 0);
    const ClipId second = f.add(f.video, 0, 10, 20);
    auto r = f.project.shift_clips(f.video, at24(c.from), at24(c.delta));
    if (c.error) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().kind, *c.error);
      EXPECT_EQ(f.clip(second).timeline.start.value, 20);
    } else {
      ASSERT_TRUE(r);
      EXPECT_EQ(r->has_value(), c.result.has_value());
      if (c.result) {
        EXPECT_EQ((*r)->value, *c.result);
        EXPECT_EQ(f.clip(second).timeline.start.value, *c.result);
      }
    }
  }
  Fixture f;
  EXPECT_EQ(f.project.shift_clips(f.video, at24(0), at24(3)).value(), std::nullopt);
  EXPECT_EQ(f.project.shift_clips(TrackId{999999}, at24(0), at24(3)).error().kind, ModelErrorKind::UnknownTrack);
}

TEST(Media, InsertAndRemove) {
  Fixture f;
  const ClipId c = f.add(f.video, 0, 10, 0);
  EXPECT_EQ(f.project.remove_media(f.media).error().message(),
            fmt::format("media {} is still referenced by one or more clips", f.media));
  // In use even when the item is missing from the pool.
  MediaSource kept = *f.project.media(f.media);
  f.project.media_pool.clear();
  EXPECT_EQ(f.project.remove_media(f.media).error().kind, ModelErrorKind::MediaInUse);
  f.project.insert_media(kept);
  ASSERT_TRUE(f.project.remove_clip(c));
  auto removed = f.project.remove_media(f.media);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->path, "/media/clip.mp4");
  EXPECT_EQ(f.project.remove_media(f.media).error().kind, ModelErrorKind::UnknownMedia);
}

TEST(Media, ByPath) {
  Fixture f;
  EXPECT_EQ(f.project.media_by_path("/media/clip.mp4"), f.media);
  EXPECT_FALSE(f.project.media_by_path("/nope/other.mp4"));
}

}  // namespace
}  // namespace tarvane::models

namespace tarvane::models {
namespace {

using namespace test;

TEST(PlacementEdges, NegativeStartTrimReversedAndMissingMedia) {
  Fixture f(1000);
  // add_clip does not refuse a negative start; move_clip does.
  EXPECT_TRUE(f.project.add_clip(f.video, f.media, range24(0, 10), at24(-20)));
  // Reversed trim takes the source from the other end: S = L + (E - D - N).
  const ClipId r = f.add(f.video, 50, 100, 100);
  f.project.clip_mut(r)->reversed = true;
  ASSERT_TRUE(f.project.trim_clip(r, range24(120, 80)));
  EXPECT_EQ(f.clip(r).content.media()->source, range24(50, 80));
  // Media missing from the pool: split and trim name it.
  const ClipId c = f.add(f.video, 0, 10, 300);
  f.project.media_pool.clear();
  EXPECT_EQ(f.project.split_clip(c, at24(305)).error().message(), fmt::format("unknown media: {}", f.media));
  EXPECT_EQ(f.project.trim_clip(c, range24(300, 5)).error().kind, ModelErrorKind::UnknownMedia);
}

TEST(PlacementEdges, ShiftOverflowMovesNothing) {
  Fixture f;
  const ClipId a = f.add(f.video, 0, 10, 0);
  f.project.clip_mut(a)->timeline.start.value = INT64_MAX - 5;  // as a hand-edited file could hold
  const ClipId b = f.add(f.video, 0, 10, 20);
  auto r = f.project.shift_clips(f.video, at24(10), at24(100));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "time arithmetic overflow");
  EXPECT_EQ(f.clip(b).timeline.start.value, 20);
}

}  // namespace
}  // namespace tarvane::models
