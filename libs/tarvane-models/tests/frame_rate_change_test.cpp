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

// A file of pictures, or of sound only, `length` ticks of `rate` long.
MediaId add_file(Project& p, Rational rate, std::int64_t length, bool picture) {
  MediaSource m;
  m.id = next_media_id();
  m.path = picture ? "/media/picture.mp4" : "/media/sound.wav";
  m.width = picture ? 1920 : 0;
  m.height = picture ? 1080 : 0;
  m.frame_rate = rate;
  m.duration = {length, rate};
  m.has_audio = !picture;
  return p.insert_media(m);
}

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = Project::new_("untitled", c.from);
    const TrackId lane = p.timeline.add_track(Track::new_(TrackKind::Video, "V1"));
    const TrackId voice = p.timeline.add_track(Track::new_(TrackKind::Audio, "A1"));
    const MediaId cutaway = add_file(p, c.from, c.cutaway, true);
    const MediaId camera = add_file(p, c.from, 3 * c.sentence, true);
    const Rational sound_rate{48000, 1};
    const MediaId recorder =
        add_file(p, sound_rate, 3 * c.sentence * 48000 * c.from.den / c.from.num, false);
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

    // Back at the first rate, through a finer one every clip is where it
    // was and plays what it played (its source perhaps counted finer);
    // through a coarser one, whose frames cannot hold every cut, each lies
    // within a frame of where it was, and the lane ends where it did.
    ASSERT_TRUE(change_frame_rate(p.timeline, c.from));
    const bool finer = c.to.num * static_cast<std::int64_t>(c.from.den) >
                       c.from.num * static_cast<std::int64_t>(c.to.den);
    for (const TrackId track : {lane, voice}) {
      const auto now = p.timeline.track(track)->clips_sorted();
      const auto was = before.track(track)->clips_sorted();
      ASSERT_EQ(now.size(), was.size());
      for (std::size_t i = 0; i < now.size(); ++i) {
        const TimeRange& source = now[i]->content.media()->source;
        const TimeRange& old_source = was[i]->content.media()->source;
        if (finer) {
          EXPECT_EQ(now[i]->timeline, was[i]->timeline) << i;
          EXPECT_EQ(rescale_ticks(source.start.value, source.start.rate, old_source.start.rate),
                    old_source.start.value);
          EXPECT_EQ(rescale_ticks(source.duration.value, source.start.rate, old_source.start.rate),
                    old_source.duration.value);
        }
        EXPECT_LE(std::abs(now[i]->timeline.start.value - was[i]->timeline.start.value), 1) << i;
        EXPECT_LE(std::abs(now[i]->timeline.end_value() - was[i]->timeline.end_value()), 1) << i;
      }
      EXPECT_EQ(now.back()->timeline.end_value(), was.back()->timeline.end_value());
    }
  }
}

// A 3 s file (48 kHz sound, or pictures at the first rate with that sound
// linked below) cut once, then moved to another rate: the parts play what
// the whole plays at that rate, on from one another in the file, each as
// much of it as it lasts.
TEST(FrameRateChange, TheCutOfASplitMovesInItsSourceToo) {
  struct Case {
    Rational from, to;
    std::int64_t cut;
    bool picture;
  };
  const Rational ntsc{30000, 1001};
  std::vector<Case> cases;
  for (const auto& [from, to] :
       {std::pair{Rational{24, 1}, Rational{25, 1}}, std::pair{Rational{24, 1}, Rational{30, 1}},
        std::pair{Rational{25, 1}, ntsc}, std::pair{Rational{30, 1}, Rational{24, 1}}}) {
    for (const std::int64_t cut : {33, 7}) {
      for (const bool picture : {false, true}) cases.push_back({from, to, cut, picture});
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(debug_text(c.from) + " to " + debug_text(c.to) + ", cut at " +
                 std::to_string(c.cut) + (c.picture ? ", picture and sound" : ", sound"));
    Project p = Project::new_("untitled", c.from);
    const std::int64_t frames = 3 * c.from.num / c.from.den;
    const Rational sound_rate{48000, 1};
    const RationalTime cut{c.cut, c.from};
    std::vector<TrackId> tracks;
    std::vector<Rational> rates;  // of each track's file
    std::vector<ClipId> lefts, rights;
    if (c.picture) {
      tracks.push_back(p.timeline.add_track(Track::new_(TrackKind::Video, "V1")));
      rates.push_back(c.from);
      const MediaId camera = add_file(p, c.from, frames, true);
      lefts.push_back(*p.add_clip(tracks.back(), camera, range_at(0, frames, c.from), {0, c.from}));
    }
    tracks.push_back(p.timeline.add_track(Track::new_(TrackKind::Audio, "A1")));
    rates.push_back(sound_rate);
    const MediaId tone = add_file(p, sound_rate, 3 * 48000, false);
    lefts.push_back(
        *p.add_clip(tracks.back(), tone, range_at(0, 3 * 48000, sound_rate), {0, c.from}));
    Project whole = p;
    for (const ClipId left : lefts) rights.push_back(*p.split_clip(left, cut));
    if (c.picture) {
      p.clip_mut(lefts[0])->link = p.clip_mut(lefts[1])->link = 1;
      p.clip_mut(rights[0])->link = p.clip_mut(rights[1])->link = 2;
    }

    ASSERT_TRUE(change_frame_rate(p.timeline, c.to));
    ASSERT_TRUE(change_frame_rate(whole.timeline, c.to));
    for (std::size_t k = 0; k < tracks.size(); ++k) {
      // Every tick shows the picture, or starts at the sample, the whole
      // clip has there at the new rate.
      const Clip& all = *whole.clip(lefts[k]);
      EXPECT_EQ(p.clip(rights[k])->timeline.end_value(), all.timeline.end_value());
      for (std::int64_t t = 0; t < all.timeline.end_value(); ++t) {
        const Clip* part = *p.timeline.track(tracks[k])->clip_at({t, c.to});
        ASSERT_NE(part, nullptr) << t;
        const auto plays = *part->source_time_at({t, c.to}, rates[k]);
        const auto whole_plays = *all.source_time_at({t, c.to}, rates[k]);
        EXPECT_EQ(plays, whole_plays) << t;
        if (plays != whole_plays) break;
      }
    }
    for (std::size_t k = 0; k < tracks.size(); ++k) {
      const Clip& left = *p.clip(lefts[k]);
      const Clip& right = *p.clip(rights[k]);
      const TimeRange& a = left.content.media()->source;
      const TimeRange& b = right.content.media()->source;
      EXPECT_EQ(left.timeline.end_value(), right.timeline.start.value);
      EXPECT_EQ(a.end(), b.start) << "the right part plays on from where the left stops";
      const auto seconds = [](std::int64_t ticks, Rational rate) {
        return ticks_to_seconds(ticks, rate);
      };
      EXPECT_NEAR(seconds(a.duration.value, a.duration.rate),
                  seconds(left.timeline.duration.value, c.to), 1e-9)
          << "the left part plays as much of its file as it lasts";
      const double right_held = seconds(b.duration.value, b.duration.rate);
      const double right_plays = seconds(right.timeline.duration.value, c.to);
      EXPECT_GE(right_held, right_plays - 1e-9) << "the last part never runs past its file";
      EXPECT_LT(right_held - right_plays, seconds(1, c.to));
      EXPECT_NEAR(seconds(a.start.value, a.start.rate), 0.0, 1e-9);
      EXPECT_NEAR(seconds(b.end_value(), b.start.rate), 3.0, 1e-9);
    }
  }
}

TEST(FrameRateChange, PiecesShorterThanAFrameLeaveTheRestOfTheClipOnTime) {
  // A clip of pictures cut into pieces of one picture each and a long rest;
  // at a coarser rate the pieces take a frame each, and the rest still shows
  // each picture at its time, to within a frame of the new rate.
  struct Case {
    Rational from, to;
    std::vector<std::int64_t> cuts;
    std::vector<double> checked;  // seconds
  };
  const Case cases[] = {
      {{60, 1}, {24, 1}, {1, 2, 3, 4, 300}, {2.5, 4.95}},
      {{60, 1}, {24, 1}, {61, 122}, {1.5, 3.0}},
      {{30, 1}, {24, 1}, {1}, {1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(debug_text(c.from) + " to " + debug_text(c.to));
    Project p = Project::new_("untitled", c.from);
    const std::int64_t frames = 10 * c.from.num / c.from.den;
    const TrackId track = p.timeline.add_track(Track::new_(TrackKind::Video, "V1"));
    const MediaId camera = add_file(p, c.from, frames, true);
    ClipId last = *p.add_clip(track, camera, range_at(0, frames, c.from), {0, c.from});
    for (const std::int64_t cut : c.cuts) last = *p.split_clip(last, {cut, c.from});
    ASSERT_TRUE(change_frame_rate(p.timeline, c.to));
    for (const double at : c.checked) {
      const auto tick = static_cast<std::int64_t>(std::llround(at * c.to.num / c.to.den));
      const Clip* part = *p.timeline.track(track)->clip_at({tick, c.to});
      ASSERT_NE(part, nullptr) << at;
      const auto shown = *part->source_time_at({tick, c.to}, c.from);
      ASSERT_TRUE(shown) << at;
      EXPECT_NEAR(ticks_to_seconds(shown->value, shown->rate), at, 1.0 * c.to.den / c.to.num) << at;
    }
  }
}

TEST(FrameRateChange, CutsMadeAtOneTimeOnTwoLanesStayTogether) {
  // A picture from the timeline's start and a recording of its own that
  // starts between frames of the new rate, both cut at the same times.
  const Rational from{24, 1};
  for (const Rational to : {Rational{25, 1}, Rational{30, 1}, Rational{30000, 1001}}) {
    SCOPED_TRACE(debug_text(to));
    Project p = Project::new_("untitled", from);
    const TrackId pictures = p.timeline.add_track(Track::new_(TrackKind::Video, "V1"));
    const TrackId sound = p.timeline.add_track(Track::new_(TrackKind::Audio, "A1"));
    const MediaId camera = add_file(p, from, 240, true);
    const MediaId recorder = add_file(p, Rational{48000, 1}, 10 * 48000, false);
    ClipId picture = *p.add_clip(pictures, camera, range_at(0, 200, from), {0, from});
    ClipId recording =
        *p.add_clip(sound, recorder, range_at(0, 8 * 48000, Rational{48000, 1}), {11, from});
    for (const std::int64_t cut : {27, 29, 76, 77, 150}) {
      picture = *p.split_clip(picture, {cut, from});
      recording = *p.split_clip(recording, {cut, from});
    }
    ASSERT_TRUE(change_frame_rate(p.timeline, to));
    const std::vector<Span> a = spans(p, pictures);
    const std::vector<Span> b = spans(p, sound);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 1; k < a.size(); ++k) EXPECT_EQ(a[k].start, b[k].start) << k;
    // And the recording still plays on across each cut, as long as it lasts.
    const std::vector<const Clip*> parts = p.timeline.track(sound)->clips_sorted();
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
      const TimeRange& source = parts[k]->content.media()->source;
      EXPECT_EQ(source.end(), parts[k + 1]->content.media()->source.start) << k;
      EXPECT_NEAR(ticks_to_seconds(source.duration.value, source.duration.rate),
                  ticks_to_seconds(parts[k]->timeline.duration.value, to), 1e-9)
          << k;
    }
  }
}

}  // namespace
}  // namespace tarvane::models
