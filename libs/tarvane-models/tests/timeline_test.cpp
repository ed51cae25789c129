/*
 * Exercises the timeline's own bookkeeping: track order, the main lane, markers, the lookup from
 * clip to track, clip sorting and which clips sound. The tests change a Timeline, or a Fixture's
 * project, step by step, so later checks rest on the state earlier steps left. Refused edits come
 * back as an error, and the marker test checks that one leaves the list as it was. clip_mut gives
 * direct access to a clip's fields, which the tests use to set links and starts without going
 * through an edit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

TEST(Project, NewProject) {
  Project p = Project::new_("untitled", {24, 1});
  EXPECT_EQ(p.schema, ProjectSchema::current());
  EXPECT_TRUE(p.media_pool.empty());
  EXPECT_EQ(p.timeline.frame_rate, (Rational{24, 1}));
  EXPECT_TRUE(p.timeline.tracks.empty());
  EXPECT_EQ(p.timeline.canvas, CanvasSettings{});
  EXPECT_EQ(p.timeline.duration(), (RationalTime{0, {24, 1}}));
}

TEST(Timeline, OrderPutsAudioFirst) {
  Timeline t = Timeline::new_({24, 1});
  const TrackId v = t.add_track(Track::new_(TrackKind::Video, "V"));
  const TrackId a = t.add_track(Track::new_(TrackKind::Audio, "A"));
  const TrackId x = t.add_track(Track::new_(TrackKind::Text, "T"));
  EXPECT_EQ(t.order, (std::vector<TrackId>{a, v, x}));
  const TrackId a2 = t.add_track(Track::new_(TrackKind::Audio, "A2"));
  // Audio tracks stay together at the front, so A2 goes behind A and before the Video track
  // although it was added last.
  EXPECT_EQ(t.order, (std::vector<TrackId>{a, a2, v, x}));
  t.remove_track(a2);
  const TrackId a3 = t.insert_track_at(Track::new_(TrackKind::Audio, "A3"), 0);
  EXPECT_EQ(t.order, (std::vector<TrackId>{a3, a, v, x}));
  EXPECT_FALSE(t.remove_track(TrackId{999999}));
  EXPECT_EQ(t.order.size(), 4u);
}

// The main lane is the track the first Video track was: a Video track made
// below it, above it or first in the order leaves it where it is; removing
// it hands it to the lowest Video track left.
TEST(Timeline, TheMainLaneStaysTheTrackItIs) {
  Timeline t = Timeline::new_({24, 1});
  EXPECT_EQ(t.main_lane(), std::nullopt);
  const TrackId a = t.add_track(Track::new_(TrackKind::Audio, "A1"));
  const TrackId text = t.add_track(Track::new_(TrackKind::Text, "T1"));
  EXPECT_EQ(t.main_lane(), std::nullopt);
  const TrackId v1 = t.add_track(Track::new_(TrackKind::Video, "V1"));
  EXPECT_EQ(t.main_lane(), v1);
  EXPECT_EQ(t.main_track, std::nullopt) << "the lowest Video track needs no name";
  // Index 0 is asked for, but the Audio track keeps the front, so V2 lands at 1. That puts it
  // below v1, and main_track now has to name v1 for the lane to stay there.
  const TrackId below = t.insert_track_at(Track::new_(TrackKind::Video, "V2"), 0);
  EXPECT_EQ(t.order, (std::vector<TrackId>{a, below, text, v1}));
  EXPECT_EQ(t.main_lane(), v1);
  EXPECT_EQ(t.main_track, v1);
  const TrackId above = t.add_track(Track::new_(TrackKind::Video, "V3"));
  EXPECT_EQ(t.main_lane(), v1);
  ASSERT_TRUE(t.remove_track(below));
  EXPECT_EQ(t.main_lane(), v1);
  // v1 is the lowest Video track again, so the stored name is dropped.
  EXPECT_EQ(t.main_track, std::nullopt);
  ASSERT_TRUE(t.remove_track(v1));
  EXPECT_EQ(t.main_lane(), above);
  t.set_main_lane(text);
  EXPECT_EQ(t.main_lane(), above) << "a Text track is no main lane";
}

TEST(Timeline, InsertTrackRefusesIndexedClips) {
  Fixture f;
  const ClipId c = f.add(f.video, 0, 10, 0);
  Track copy = *f.project.timeline.track(f.video);
  // The copy has its own id but still holds clip c, which the timeline already maps to f.video;
  // taking it in would put one clip on two tracks.
  copy.id = next_track_id();
  EXPECT_EQ(f.project.timeline.insert_track(copy, 0).error().kind, ModelErrorKind::InvalidTimeRange);
  std::optional<Track> removed = f.project.timeline.remove_track(f.video);
  ASSERT_TRUE(removed);
  EXPECT_FALSE(f.project.timeline.track_of_clip(c));
  // Position 5 is past the end of the order, which holds just the Audio track by now, and is
  // accepted.
  ASSERT_TRUE(f.project.timeline.insert_track(*removed, 5));
  EXPECT_EQ(f.project.timeline.track_of_clip(c), f.video);
  EXPECT_EQ(f.project.timeline.insert_track(Track::new_(TrackKind::Video, "dup id"), 0).has_value(), true);
  Track dup = Track::new_(TrackKind::Text, "x");
  dup.id = f.video;
  // Refused for the id alone, as this track has no clips; a duplicate id is reported as
  // InvalidTimeRange too.
  EXPECT_EQ(f.project.timeline.insert_track(dup, 0).error().kind, ModelErrorKind::InvalidTimeRange);
}

TEST(Timeline, Markers) {
  Timeline t = Timeline::new_({24, 1});
  ASSERT_TRUE(t.add_marker({MarkerId{3}, at24(10), "c", MarkerColor::Red}));
  ASSERT_TRUE(t.add_marker({MarkerId{1}, at24(10), "a", MarkerColor::Red}));
  ASSERT_TRUE(t.add_marker({MarkerId{2}, at24(5), "b", MarkerColor::Red}));
  std::vector<std::uint64_t> ids;
  for (const Marker& m : t.markers) ids.push_back(m.id.value);
  // By tick, then by id: (5, 2), (10, 1), (10, 3), whatever order they were added in.
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{2, 1, 3}));
  EXPECT_EQ(t.add_marker({MarkerId{2}, at24(7), "dup", MarkerColor::Red}).error().kind,
            ModelErrorKind::InvalidTimeRange);
  EXPECT_EQ(t.add_marker({MarkerId{9}, at24(-1), "neg", MarkerColor::Red}).error().kind,
            ModelErrorKind::InvalidTimeRange);
  ASSERT_TRUE(t.add_marker({MarkerId{4}, {2, {48, 1}}, "r", MarkerColor::Red}));
  EXPECT_EQ(t.marker(MarkerId{4})->tick, at24(1));
  ASSERT_TRUE(t.add_marker({MarkerId{5}, {1, {48, 1}}, "r", MarkerColor::Red}));
  // One tick at 48/1 is half a tick at 24/1 and rounds up to 1; truncating would give 0.
  EXPECT_EQ(t.marker(MarkerId{5})->tick, at24(1));

  const auto before = t.markers;
  EXPECT_EQ(t.set_marker(MarkerId{3}, at24(-4), "x", MarkerColor::Blue).error().kind, ModelErrorKind::InvalidTimeRange);
  // The refused call also carried a new name and colour, and none of it may remain in the marker.
  EXPECT_EQ(t.markers, before);
  EXPECT_EQ(t.set_marker(MarkerId{77}, at24(1), "x", MarkerColor::Blue).error().message(), "unknown marker: MarkerId#77");
  ASSERT_TRUE(t.set_marker(MarkerId{3}, at24(0), "first", MarkerColor::Blue));
  EXPECT_EQ(t.markers.front().id, MarkerId{3});
  EXPECT_EQ(t.remove_marker(MarkerId{3})->name, "first");
  EXPECT_FALSE(t.remove_marker(MarkerId{3}));
}

TEST(Track, EndClipAtAndSorting) {
  Fixture f;
  const ClipId a = f.add(f.video, 0, 10, 20);
  const ClipId b = f.add(f.video, 0, 10, 0);
  const ClipId c = f.add(f.video, 0, 5, 10);
  const Track& t = *f.project.timeline.track(f.video);
  EXPECT_EQ(t.end(), 30);
  auto sorted = t.clips_sorted();
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[0]->id, b);
  EXPECT_EQ(sorted[1]->id, c);
  EXPECT_EQ(sorted[2]->id, a);
  // Tick 10 is where b ends and c starts; the end is exclusive, so c has it.
  EXPECT_EQ((*t.clip_at(at24(10)))->id, c);
  // An empty spot is a null clip inside a successful result; the wrong rate below is an error.
  EXPECT_EQ(*t.clip_at(at24(15)), nullptr);
  EXPECT_FALSE(t.clip_at({10, {25, 1}}));
  EXPECT_EQ(f.project.timeline.duration(), at24(30));
}

// The clips in start order, ties by id, whatever order of ids the starts
// come in: the orders edits leave (a split's new part in the middle, a clip
// moved to either end) and orders with no run at all.
TEST(Track, ClipsSortedIsTheStartOrderWithTiesById) {
  const std::vector<std::pair<const char*, std::vector<std::int64_t>>> cases = {
      {"in order", {0, 10, 20, 30, 40}},
      {"a new part in the middle", {0, 10, 20, 30, 40, 15}},
      {"new parts here and there, one at a start taken", {0, 10, 20, 30, 40, 35, 5, 20}},
      {"the first clip moved to the end", {90, 10, 20, 30, 40}},
      {"the last clip moved to the front", {10, 20, 30, 40, 0}},
      {"reversed, with ties", {40, 30, 30, 20, 10, 10, 0}},
      {"all at one start", {7, 7, 7}},
  };
  std::vector<std::pair<std::string, std::vector<std::int64_t>>> all(cases.begin(), cases.end());
  // A fixed seed gives the same starts on each run, so a failing case can be repeated.
  std::uint64_t seed = 1;
  for (int run = 0; run < 20; ++run) {
    std::vector<std::int64_t> starts;
    for (int i = 0; i < 40; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      // The top five bits give 0 to 31, so 40 clips must share some starts; the low bits of such a
      // generator repeat in short cycles.
      starts.push_back(static_cast<std::int64_t>(seed >> 59));  // 0-31: many ties
    }
    all.emplace_back("random " + std::to_string(run), starts);
  }
  for (const auto& [name, starts] : all) {
    SCOPED_TRACE(name);
    Fixture f;
    std::vector<ClipId> ids;
    // Clips go in 100 ticks apart and one tick long, so they don't overlap when added; the next
    // loop then writes the wanted starts straight into the clips, ties and all.
    for (std::size_t i = 0; i < starts.size(); ++i)
      ids.push_back(f.add(f.video, 0, 1, 100 * static_cast<std::int64_t>(i)));
    for (std::size_t i = 0; i < starts.size(); ++i)
      f.project.clip_mut(ids[i])->timeline.start.value = starts[i];
    // Pairs compare by start first and by id second, the same order clips_sorted() has to give.
    std::vector<std::pair<std::int64_t, std::uint64_t>> wanted;
    for (std::size_t i = 0; i < starts.size(); ++i) wanted.emplace_back(starts[i], ids[i].value);
    std::sort(wanted.begin(), wanted.end());
    std::vector<std::pair<std::int64_t, std::uint64_t>> got;
    for (const Clip* c : f.project.timeline.track(f.video)->clips_sorted())
      got.emplace_back(c->timeline.start.value, c->id.value);
    EXPECT_EQ(got, wanted);
  }
}

TEST(Timeline, ClipAudioActive) {
  Fixture f;
  const TrackId video2 = f.add_track(TrackKind::Video);
  const ClipId v = f.add(f.video, 0, 10, 0);
  const ClipId a = f.add(f.audio, 0, 10, 0);
  const ClipId v2 = f.add(video2, 0, 10, 0);
  Timeline& t = f.project.timeline;
  EXPECT_TRUE(t.clip_audio_active(v));
  EXPECT_TRUE(t.clip_audio_active(a));
  t.clip_mut(v)->link = 4;
  t.clip_mut(a)->link = 4;
  // A clip on an Audio track with the same link takes over the sound, so the Video clip is silent.
  EXPECT_FALSE(t.clip_audio_active(v));
  t.clip_mut(a)->link.reset();
  t.clip_mut(v2)->link = 4;
  // The only partner left is on a Video track, and that does not silence the clip.
  EXPECT_TRUE(t.clip_audio_active(v));
  // A picture whose sound was detached stays silent, linked or not.
  t.clip_mut(v)->audio_detached = true;
  EXPECT_FALSE(t.clip_audio_active(v));
  t.clip_mut(v)->link.reset();
  EXPECT_FALSE(t.clip_audio_active(v));
  t.clip_mut(v)->audio_detached = false;
  // An id that no clip has counts as silent, as does the generated text below.
  EXPECT_FALSE(t.clip_audio_active(ClipId{123456789}));
  const TrackId text = f.add_track(TrackKind::Text);
  auto g = f.project.add_generated(text, Generator::Text{"hi", {}}, range24(0, 5));
  ASSERT_TRUE(g);
  EXPECT_FALSE(t.clip_audio_active(*g));
}

}  // namespace
}  // namespace tarvane::models
