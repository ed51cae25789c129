// A timeline moved to another frame rate keeps every clip, its place to the
// nearest frame, its neighbours' order and what goes with it.

#include "tarvane/models/frame_rate_change.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

struct Span {
  std::int64_t start, end;
  friend bool operator==(const Span&, const Span&) = default;
};

std::vector<Span> spans(const Project& p, TrackId track) {
  std::vector<Span> out;
  for (const Clip* c : p.timeline.track(track)->clips_sorted()) {
    EXPECT_EQ(c->timeline.start.rate, p.timeline.frame_rate);
    EXPECT_EQ(c->timeline.duration.rate, p.timeline.frame_rate);
    out.push_back({c->timeline.start.value, c->timeline.end_value()});
  }
  return out;
}

TEST(FrameRateChange, ClipsKeepTheirEdgesToTheNearestFrameWithoutOverlapOrLoss) {
  struct Case {
    const char* name;
    Rational from, to;
    std::vector<Span> before, after;
  };
  const Case cases[] = {
      {"24 to 60", {24, 1}, {60, 1}, {{0, 24}, {24, 48}, {60, 61}}, {{0, 60}, {60, 120}, {150, 153}}},
      // b and c round to one frame; c, left without one, takes 4-5 and d moves up.
      {"60 to 24", {60, 1}, {24, 1}, {{0, 3}, {3, 4}, {10, 11}, {11, 20}}, {{0, 1}, {1, 2}, {4, 5}, {5, 8}}},
      {"30 to 29.97", {30, 1}, {30000, 1001}, {{0, 300}, {300, 9000}}, {{0, 300}, {300, 8991}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = Project::new_("untitled", c.from);
    const TrackId titles = p.timeline.add_track(Track::new_(TrackKind::Text, "T1"));
    for (const Span& s : c.before) {
      ASSERT_TRUE(p.add_generated(titles, Generator::Text{"t", {}}, range_at(s.start, s.end - s.start, c.from)));
    }
    ASSERT_TRUE(change_frame_rate(p.timeline, c.to));
    EXPECT_EQ(p.timeline.frame_rate, c.to);
    EXPECT_EQ(spans(p, titles), c.after);
  }
}

TEST(FrameRateChange, KeyframesFadesTransitionsAndMarkersGoWithTheClips) {
  Fixture f(1000);
  const ClipId a = f.add(f.video, 0, 48, 0);
  const ClipId b = f.add(f.video, 48, 48, 48);
  ASSERT_TRUE(f.project.add_transition(a, "dip_to_black"));
  Clip& clip = *f.project.clip_mut(a);
  clip.fade_in = 6;
  clip.fade_out = 12;
  clip.volume = Param::keyframed({{0, 0.5f, {}}, {47, 1.0f, {}}});
  ASSERT_TRUE(f.project.timeline.add_marker({MarkerId{1}, at24(36), "m", MarkerColor::Red}));

  Timeline before = f.project.timeline;
  ASSERT_TRUE(change_frame_rate(f.project.timeline, {60, 1}));
  const Clip& moved = f.clip(a);
  EXPECT_EQ(moved.timeline, range_at(0, 120, {60, 1}));
  EXPECT_EQ(f.clip(b).timeline, range_at(120, 120, {60, 1}));
  EXPECT_EQ(moved.fade_in, 15);
  EXPECT_EQ(moved.fade_out, 30);
  const auto* keys = moved.volume.keyframes();
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(keys->size(), 2U);
  EXPECT_EQ((*keys)[0].t, 0);
  EXPECT_EQ((*keys)[1].t, 119);  // the clip's last frame
  EXPECT_EQ(f.project.timeline.track(f.video)->transitions.at(0).duration, 60);
  EXPECT_EQ(f.project.timeline.markers.at(0).tick, (RationalTime{90, {60, 1}}));

  // A refusal leaves everything as it was.
  before = f.project.timeline;
  EXPECT_FALSE(change_frame_rate(f.project.timeline, {0, 1}));
  EXPECT_EQ(f.project.timeline, before);
}

// A 5 s clip of a 30 fps file in a 30 fps project, taken through rates at
// which its length rounds differently (149 frames at 29.97).
TEST(FrameRateChange, KeyframesKeepTheirTimesThroughAnyRates) {
  struct Case {
    const char* name;
    std::vector<Rational> rates;
    std::vector<std::int64_t> before, after;
  };
  const Rational ntsc{30000, 1001};
  const Case cases[] = {
      {"30 to 29.97", {ntsc}, {0, 90, 120}, {0, 90, 120}},
      {"30 to 24 to 29.97 to 30", {{24, 1}, ntsc, {30, 1}}, {0, 90, 120}, {0, 90, 120}},
      {"last frame, 30 to 24", {{24, 1}}, {0, 149}, {0, 119}},
      {"last frame, 30 to 60", {{60, 1}}, {0, 149}, {0, 299}},
      {"last frame, 30 to 29.97", {ntsc}, {0, 149}, {0, 148}},
      {"last frame, 30 to 29.97 to 30", {ntsc, {30, 1}}, {0, 149}, {0, 149}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = Project::new_("untitled", {30, 1});
    const TrackId lane = p.timeline.add_track(Track::new_(TrackKind::Video, "V1"));
    MediaSource m;
    m.id = next_media_id();
    m.path = "/media/clip.mp4";
    m.frame_rate = {30, 1};
    m.duration = {150, {30, 1}};
    const MediaId media = p.insert_media(m);
    const ClipId clip = *p.add_clip(lane, media, range_at(0, 150, {30, 1}), {0, {30, 1}});
    Param::Keyframes keys;
    for (const std::int64_t t : c.before) keys.push_back({t, 1.0f, {}});
    p.clip_mut(clip)->volume = Param::keyframed(keys);
    for (const Rational rate : c.rates) ASSERT_TRUE(change_frame_rate(p.timeline, rate));
    std::vector<std::int64_t> after;
    for (const auto& k : *p.clip(clip)->volume.keyframes()) after.push_back(k.t);
    EXPECT_EQ(after, c.after);
  }
}

// A packed main lane: a cutaway without sound, then three pictures, each
// linked with its sound below; the cutaway and every pair split where the
// new rate has no frame.
TEST(FrameRateChange, LinkedPicturesAndSoundsStayInStepAcrossOffGridCuts) {
  struct Case {
    const char* name;
    Rational from, to;
    std::int64_t cutaway, sentence;  // lengths at `from`
    std::vector<std::int64_t> cuts;  // into the cutaway, then into each sentence
  };
  const Case cases[] = {
      {"30 to 24", {30, 1}, {24, 1}, 240, 90, {7, 7, 7, 7}},
      {"30 to 25", {30, 1}, {25, 1}, 240, 90, {7, 8, 7, 4}},
      {"60 to 23.976", {60, 1}, {24000, 1001}, 480, 180, {13, 11, 17, 101}},
      {"24 to 30", {24, 1}, {30, 1}, 192, 72, {5, 7, 5, 3}},
  };
  const auto media = [](Project& p, Rational rate, std::int64_t length, bool picture) {
    MediaSource m;
    m.id = next_media_id();
    m.path = picture ? "/media/picture.mp4" : "/media/sound.wav";
    m.width = picture ? 1920 : 0;
    m.height = picture ? 1080 : 0;
    m.frame_rate = rate;
    m.duration = {length, rate};
    m.has_audio = !picture;
    return p.insert_media(m);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = Project::new_("untitled", c.from);
    const TrackId lane = p.timeline.add_track(Track::new_(TrackKind::Video, "V1"));
    const TrackId voice = p.timeline.add_track(Track::new_(TrackKind::Audio, "A1"));
    const MediaId cutaway = media(p, c.from, c.cutaway, true);
    const MediaId camera = media(p, c.from, 3 * c.sentence, true);
    const Rational sound_rate{48000, 1};
    const MediaId recorder =
        media(p, sound_rate, 3 * c.sentence * 48000 * c.from.den / c.from.num, false);
    const ClipId first = *p.add_clip(lane, cutaway, range_at(0, c.cutaway, c.from), {0, c.from});
    ASSERT_TRUE(p.split_clip(first, {c.cuts[0], c.from}));
    std::uint64_t group = 1;
    for (std::int64_t i = 0; i < 3; ++i) {
      const std::int64_t at = c.cutaway + i * c.sentence;
      const std::int64_t seconds_in = i * c.sentence * 48000 * c.from.den / c.from.num;
      const ClipId picture =
          *p.add_clip(lane, camera, range_at(i * c.sentence, c.sentence, c.from), {at, c.from});
      const ClipId sound = *p.add_clip(
          voice, recorder,
          range_at(seconds_in, c.sentence * 48000 * c.from.den / c.from.num, sound_rate),
          {at, c.from});
      const RationalTime cut{at + c.cuts[static_cast<std::size_t>(i) + 1], c.from};
      const ClipId picture_right = *p.split_clip(picture, cut);
      const ClipId sound_right = *p.split_clip(sound, cut);
      p.clip_mut(picture)->link = p.clip_mut(sound)->link = group++;
      p.clip_mut(picture_right)->link = p.clip_mut(sound_right)->link = group++;
    }
    const Timeline before = p.timeline;

    ASSERT_TRUE(change_frame_rate(p.timeline, c.to));
    const auto pictures = p.timeline.track(lane)->clips_sorted();
    for (std::size_t i = 0; i + 1 < pictures.size(); ++i) {
      EXPECT_EQ(pictures[i]->timeline.end_value(), pictures[i + 1]->timeline.start.value)
          << "the lane stays packed";
    }
    // The parts of the cutaway are as long as the whole would be: the whole
    // ticks of the new rate its file fills.
    const __int128 fills =
        static_cast<__int128>(c.cutaway) * c.from.den * c.to.num / (c.from.num * c.to.den);
    EXPECT_EQ(pictures[2]->timeline.start.value, static_cast<std::int64_t>(fills));
    for (const Clip* sound : p.timeline.track(voice)->clips_sorted()) {
      const Clip* picture = nullptr;
      for (const Clip* q : pictures) picture = q->link == sound->link ? q : picture;
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(sound->timeline, picture->timeline) << "a sound in step with its picture";
    }
    std::vector<const Clip*> all = pictures;
    for (const Clip* sound : p.timeline.track(voice)->clips_sorted()) all.push_back(sound);
    for (const Clip* clip : all) {
      // What a clip plays differs from its source by less than a frame, and
      // the last part of each file never runs past it.
      const TimeRange& source = clip->content.media()->source;
      const double played = ticks_to_seconds(clip->timeline.duration.value, c.to);
      const double held = ticks_to_seconds(source.duration.value, source.duration.rate);
      EXPECT_LT(std::abs(played - held), ticks_to_seconds(1, c.to)) << clip->id.value;
    }
    for (const TrackId track : {lane, voice}) {
      const Clip* last = p.timeline.track(track)->clips_sorted().back();
      const TimeRange& source = last->content.media()->source;
      EXPECT_LE(ticks_to_seconds(last->timeline.duration.value, c.to),
                ticks_to_seconds(source.duration.value, source.duration.rate) + 1e-9);
    }

    ASSERT_TRUE(change_frame_rate(p.timeline, c.from));
    EXPECT_EQ(p.timeline, before) << "back to the first rate, the project is as it was";
  }
}

}  // namespace
}  // namespace tarvane::models
