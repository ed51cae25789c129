// A timeline moved to another frame rate keeps every clip, its place to the
// nearest frame, its neighbours' order and what goes with it.

#include "tarvane/models/frame_rate_change.hpp"

#include <gtest/gtest.h>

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
  EXPECT_EQ((*keys)[0].t, 1);  // the middle of the first 24 fps frame
  EXPECT_EQ((*keys)[1].t, 118);
  EXPECT_EQ(f.project.timeline.track(f.video)->transitions.at(0).duration, 60);
  EXPECT_EQ(f.project.timeline.markers.at(0).tick, (RationalTime{90, {60, 1}}));

  // A refusal leaves everything as it was.
  before = f.project.timeline;
  EXPECT_FALSE(change_frame_rate(f.project.timeline, {0, 1}));
  EXPECT_EQ(f.project.timeline, before);
}

}  // namespace
}  // namespace tarvane::models
