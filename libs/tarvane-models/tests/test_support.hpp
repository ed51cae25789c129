/*
 * Builds time values and whole projects in memory. Fixture sets up two tracks and one media item
 * and keeps their ids; its add method puts pieces of that media on a track, measured in the
 * media's rate but placed in 24/1 ticks. rich_project starts from a Fixture, fills in the
 * project's fields directly or through its editing calls, and hands back a copy. Ids come from
 * counters that other tests draw on too, so callers go by the returned ids and not by fixed
 * numbers.
 */
#pragma once
// Small builders shared by the model tests.

#include <gtest/gtest.h>

#include <algorithm>

#include "tarvane/models/models.hpp"

namespace tarvane::models::test {

inline RationalTime at24(std::int64_t v) { return RationalTime{v, {24, 1}}; }
inline TimeRange range24(std::int64_t start, std::int64_t duration) { return TimeRange{at24(start), at24(duration)}; }
inline TimeRange range_at(std::int64_t start, std::int64_t duration, Rational rate) {
  return TimeRange{{start, rate}, {duration, rate}};
}

// A 24/1 project with one Video track, one Audio track and one media item
// of `duration` ticks at `media_rate`.
struct Fixture {
  Project project = Project::new_("untitled", {24, 1});
  TrackId video;
  TrackId audio;
  MediaId media;

  explicit Fixture(std::int64_t duration = 1000, Rational media_rate = {24, 1}, bool is_image = false) {
    video = project.timeline.add_track(Track::new_(TrackKind::Video, "V1"));
    audio = project.timeline.add_track(Track::new_(TrackKind::Audio, "A1"));
    MediaSource m;
    m.id = next_media_id();
    m.path = "/media/clip.mp4";
    m.width = 1920;
    m.height = 1080;
    m.frame_rate = media_rate;
    m.duration = RationalTime{duration, media_rate};
    m.has_audio = true;
    m.is_image = is_image;
    media = project.insert_media(m);
  }

  TrackId add_track(TrackKind kind) { return project.timeline.add_track(Track::new_(kind, "T")); }

  ClipId add(TrackId track, std::int64_t src_start, std::int64_t src_len, std::int64_t at) {
    const Rational r = project.media(media)->frame_rate;
    auto id = project.add_clip(track, media, range_at(src_start, src_len, r), at24(at));
    // A refused add is recorded as a failure but does not stop the test; the caller goes on with a
    // default ClipId.
    EXPECT_TRUE(id.has_value()) << (id ? "" : id.error().message());
    return id.value_or(ClipId{});
  }

  const Clip& clip(ClipId id) { return *project.clip(id); }
};

inline std::string message_of(const ModelError& e) { return e.message(); }

// A project that uses every record and every optional key.
inline Project rich_project() {
  Fixture f(1000, {30000, 1001});
  Project& p = f.project;
  p.metadata.description = "desc \"q\" \\ \n\t\x01 \u00e9";
  p.metadata.author = "";
  p.schema.extensions = {"x.one", "x.two"};
  MediaSource img;
  img.id = MediaId{f.media.value + 1};
  img.path = "/media/still.png";
  img.frame_rate = {1000, 1};
  img.duration = {5000, {1000, 1}};
  img.is_image = true;
  p.insert_media(img);
  p.media_mut(f.media)->analysis = AnalysisRef(MediaAnalysis{
      {123456789, 1767000000123456789},
      Transcript{"en", {{"Hello,", 0, 480000}, {"\"world\"", 480000, 1020000}, {"", 1020000, 1020000}}},
      std::vector<Shot>{{0, 48, 0.75f, 0.5f, "A desk \u00e9"}, {48, 1000, 1.0f, 0.0f, ""}}});
  const ClipId c = *p.add_clip(f.video, f.media, range_at(10, 200, {30000, 1001}), at24(0));
  // Starts where the first clip ends, read back from the project because 200 ticks at 30000/1001
  // are about 160.16 ticks at 24/1, not a whole number.
  const ClipId d = *p.add_clip(f.video, f.media, range_at(300, 100, {30000, 1001}), at24(p.clip(c)->timeline.end_value()));
  EXPECT_TRUE(p.add_transition(c, "dip_to_white"));
  // This reference is last used before tracks are added below, so nothing here depends on clips
  // keeping their address.
  Clip& clip = *p.clip_mut(c);
  clip.link = 7;
  clip.speed = {3, 2};
  clip.reversed = true;
  clip.speed_curve = *speed_curve_preset("bullet");
  clip.preserve_pitch = false;
  clip.volume = Param::keyframed({{0, 0.25f, Easing::bezier(0.42f, 0, 0.58f, 1)}, {10, 1.0f, {}}, {12, 0.5f, {}, 1.0f, true}});
  clip.fade_in = 3;
  clip.fade_out = 4;
  clip.denoise = true;
  clip.crop = {0.1f, 0.2f, 0.5f, 0.25f};
  clip.flip_h = true;
  clip.flip_v = true;
  clip.effects = {{"glow", {{"threshold", Param::constant(0.5f)}, {"intensity", Param::keyframed({{0, 1.0f, Easing::ease_in()}})}}},
                  {"mirror", {}}};
  clip.beats = {12, 40};
  clip.audio_detached = true;
  clip.transform.anchor_point = Vec2Param::keyframed({{0, {0.0f, 1.0f}, Easing::ease_out()}});
  // Negative zero equals 0.0 under ==, so a check that the sign is kept has to look at the text or
  // the bits.
  clip.transform.rotation = Param::constant(-0.0f);
  clip.transform.scale = Param::constant(1e-7f);
  clip.transform.opacity = Param::constant(0.000001f);
  clip.transform.position = Vec2Param::constant({1.5e13f, -90.0f});
  (void)d;
  const TrackId text = f.add_track(TrackKind::Text);
  Generator::Text t{"Caption", {}};
  t.style.font = "DejaVu Sans";
  t.style.case_ = TextCase::Title;
  t.style.stroke = TextStroke{{1, 2, 3, 4}, 2.5f};
  t.style.background = TextBackground{{5, 6, 7, 8}, 12.0f};
  t.style.shadow = TextShadow{{9, 10, 11, 12}, 3.0f, 4.0f};
  t.style.align_h = TextAlignH::Right;
  t.style.align_v = TextAlignV::Bottom;
  EXPECT_TRUE(p.add_generated(text, t, range24(0, 48)));
  const TrackId sticker = f.add_track(TrackKind::Sticker);
  // Three generated clips share this track end to end at 0-10, 10-20 and 20-30; an end is
  // exclusive, so they touch without overlapping.
  EXPECT_TRUE(p.add_generated(sticker, Generator::Shape{Shape::Ellipse, {0, 128, 255, 200}, 300.0f, 120.5f}, range24(0, 10)));
  EXPECT_TRUE(p.add_generated(sticker, Generator::SolidColor{{10, 20, 30, 255}}, range24(10, 10)));
  EXPECT_TRUE(p.add_generated(sticker, Generator::Sticker{}, range24(20, 10)));
  // Each generator is wrapped in Generator so that the three pairs have one type, which a braced
  // list in a range-for needs.
  for (auto [kind, gen] : {std::pair{TrackKind::Effect, Generator{Generator::Effect{}}},
                           std::pair{TrackKind::Filter, Generator{Generator::Filter{}}},
                           std::pair{TrackKind::Adjustment, Generator{Generator::Adjustment{}}}}) {
    const TrackId tid = f.add_track(kind);
    EXPECT_TRUE(p.add_generated(tid, gen, range24(0, 5)));
  }
  Track& vt = *p.timeline.track_mut(f.video);
  vt.locked = true;
  vt.duck_source = true;
  vt.enabled = false;
  vt.muted = true;
  EXPECT_TRUE(p.timeline.add_marker({next_marker_id(), at24(12), "Beat \u266a", MarkerColor::Orange}));
  // Added after the marker at 12 but sorts before it, since the timeline keeps markers by tick.
  EXPECT_TRUE(p.timeline.add_marker({next_marker_id(), at24(2), "Intro", MarkerColor::Teal}));
  p.timeline.canvas = {CanvasAspect::Cinematic, {16, 32, 64}, 1080, 1920};
  // A video track made below the main lane, which the file then names.
  const auto below = std::ranges::find(p.timeline.order, f.video) - p.timeline.order.begin();
  // Taking the index f.video has now puts V0 directly below it and moves f.video up one place.
  p.timeline.insert_track_at(Track::new_(TrackKind::Video, "V0"), static_cast<std::size_t>(below));
  // f.video is no longer the lowest Video track, so the lane stays there only because main_track
  // names it.
  EXPECT_EQ(p.timeline.main_lane(), f.video);
  // p is a reference into the local Fixture, so this copies the project before the Fixture goes
  // away.
  return p;
}


}  // namespace tarvane::models::test
