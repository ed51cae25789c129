#include "logic/snap_logic.hpp"

#include <gtest/gtest.h>

#include "logic/saturating.hpp"
#include "test_timeline.hpp"

namespace tarvane::shell {
namespace {

using testing::clip;
using testing::timeline;
using testing::track;

// ----- the snap rule -----

struct SnapCase {
  const char* name;
  std::int32_t start;
  std::int32_t length;
  std::int32_t threshold;
  std::int32_t playhead;
  ui::SnapResult expected;
};

class SnapRuleTest : public ::testing::TestWithParam<SnapCase> {};

// Row 0: the dragged clip "a" (100-150) and "b" at 200-260 with a beat at 230.
// Row 1: "a" again (same id, other track) at 400-420.
ui::TimelineView snap_fixture() {
  auto b = clip("b", 200, 60);
  b.beats = {230};
  return timeline({track("1", 0, {clip("a", 100, 50), b}), track("2", 0, {clip("a", 400, 20)})});
}

TEST_P(SnapRuleTest, PicksTheClosestCandidate) {
  const auto& c = GetParam();
  EXPECT_EQ(snap_frame(snap_fixture(), "1", "a", c.start, c.length, c.threshold, c.playhead),
            c.expected)
      << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapRuleTest,
    ::testing::Values(
        SnapCase{"threshold 0 turns snapping off", 3, 10, 0, 0, {3, 3, false}},
        SnapCase{"nothing in reach", 500, 10, 5, 0, {500, 500, false}},
        // start 3 from the playhead, end 2 from b's start: the end wins.
        SnapCase{"end alignment closer", 97, 101, 5, 100, {200, 99, true}},
        // Frame 0 and the playhead both 2 away: the earlier candidate wins.
        SnapCase{"tie goes to the earlier candidate", 2, 10, 5, 4, {0, 0, true}},
        // A candidate's start alignment wins over its end alignment at equal distance.
        SnapCase{"start before end for one candidate", 198, 4, 2, 9999, {200, 200, true}},
        SnapCase{"beats are candidates", 228, 0, 2, 9999, {230, 230, true}},
        // The dragged clip's own edges (100, 150) are not candidates ...
        SnapCase{"own edges ignored", 148, 0, 2, 9999, {148, 148, false}},
        // ... but the clip with the same id on another track is.
        SnapCase{"same id on another track", 398, 0, 3, 9999, {400, 400, true}}));

TEST(SnapRuleTest, EmptyIdsMakeEveryClipACandidate) {
  EXPECT_EQ(snap_frame(snap_fixture(), "", "", 148, 0, 2, 9999), (ui::SnapResult{150, 150, true}));
}

TEST(SnapRuleTest, SumsSaturateInsteadOfWrapping) {
  const auto tl = timeline({track("1", 0, {clip("x", kI32Max - 5, 100)})});
  const auto r = snap_frame(tl, "", "", kI32Max - 1, kI32Max, 3, 0);
  // Both ends saturate at the limit, so x's end aligns with the range's end.
  EXPECT_EQ(r, (ui::SnapResult{kI32Max, 0, true}));
}

// ----- free ranges and the magnet slot -----

TEST(RangeIsFreeTest, TouchingRangesAreFree) {
  const auto t = track("1", 0, {clip("a", 0, 100), clip("b", 200, 100)});
  EXPECT_TRUE(range_is_free(t, 100, 100, std::nullopt));
  EXPECT_FALSE(range_is_free(t, 99, 2, std::nullopt));
  EXPECT_TRUE(range_is_free(t, 50, 10, std::string_view("a")));
}

struct MagnetCase {
  std::int32_t proposed;
  MagnetSlot expected;
};

class MagnetSlotTest : public ::testing::TestWithParam<MagnetCase> {};

TEST_P(MagnetSlotTest, PackedMainTrack) {
  const auto t = track("1", 0, {clip("a", 0, 100), clip("m", 100, 100), clip("c", 200, 100)});
  const auto slot = magnet_slot(t, std::string_view("m"), GetParam().proposed);
  EXPECT_EQ(slot.insert_at, GetParam().expected.insert_at);
  EXPECT_EQ(slot.start, GetParam().expected.start);
  EXPECT_EQ(slot.unchanged, GetParam().expected.unchanged);
}

INSTANTIATE_TEST_SUITE_P(Cases, MagnetSlotTest,
                         ::testing::Values(MagnetCase{40, {0, 0, false}},
                                           MagnetCase{180, {100, 100, true}},
                                           MagnetCase{260, {300, 200, false}}));

TEST(MagnetSlotTest, EmptyTrackStartsAtZero) {
  const auto slot = magnet_slot(track("1", 0, {}), std::nullopt, 500);
  EXPECT_EQ(slot.start, 0);
  EXPECT_EQ(slot.insert_at, 0);
  EXPECT_FALSE(slot.unchanged);
  const auto alone = magnet_slot(track("1", 0, {clip("m", 70, 10)}), std::string_view("m"), 500);
  EXPECT_EQ(alone.insert_at, 70);
  EXPECT_EQ(alone.start, 0);
  EXPECT_TRUE(alone.unchanged);
}

// ----- one dragged clip -----

// Rows: 0 video "v1" (a: 0-50, b: 100-150), 1 locked video "v3", 2 video "v2", the
// main track (c: 0-100, d: 100-200), 3 audio "a1" (e: 0-40).
ui::TimelineView drag_fixture() {
  return timeline({track("v1", 0, {clip("a", 0, 50), clip("b", 100, 50)}), track("v3", 0, {}, true),
                   track("v2", 0, {clip("c", 0, 100), clip("d", 100, 100)}),
                   track("a1", 1, {clip("e", 0, 40)})});
}

TEST(SnapPositionTest, MissingClipGivesTheEmptyPlacement) {
  const auto p = snap_position(drag_fixture(), "v1", "zzz", 10, 0, 0, 5, false);
  EXPECT_EQ(p, ui::DragPlacement{});
  EXPECT_FALSE(p.valid);
  EXPECT_TRUE(p.unchanged);
}

struct DragCase {
  const char* name;
  const char* track_id;
  const char* clip_id;
  std::int32_t delta;
  std::int32_t target;
  std::int32_t threshold;
  bool magnet;
  ui::DragPlacement expected;
};

class SnapPositionTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(SnapPositionTest, Places) {
  const auto& c = GetParam();
  EXPECT_EQ(snap_position(drag_fixture(), c.track_id, c.clip_id, c.delta, c.target, 9999,
                          c.threshold, c.magnet),
            c.expected)
      << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapPositionTest,
    ::testing::Values(
        DragCase{"free move on own row, no snap",
                 "v1",
                 "b",
                 20,
                 0,
                 0,
                 false,
                 {"v1", 0, 50, 120, 120, 0, false, false, false, false, true}},
        DragCase{"clamped at frame 0",
                 "v1",
                 "a",
                 -500,
                 0,
                 0,
                 false,
                 {"v1", 0, 50, 0, 0, 0, false, false, false, true, true}},
        DragCase{"not moved is unchanged",
                 "v1",
                 "b",
                 0,
                 0,
                 0,
                 false,
                 {"v1", 0, 50, 100, 100, 0, false, false, false, true, true}},
        // Proposed 52 snaps to a's end (50); the end of b would be 102.
        DragCase{"snaps to a neighbour's end",
                 "v1",
                 "b",
                 -48,
                 0,
                 5,
                 false,
                 {"v1", 0, 50, 50, 50, 0, true, false, false, false, true}},
        // A row that takes the clip keeps it: pushed into b (100-150) it
        // stops against it, and passes it once the place beyond is nearer.
        DragCase{"a sideways drag into a neighbour stops against it",
                 "v1",
                 "a",
                 70,
                 0,
                 0,
                 false,
                 {"v1", 0, 50, 50, 0, 0, false, false, false, false, true}},
        DragCase{"past the neighbour's middle the clip goes beyond it",
                 "v1",
                 "a",
                 115,
                 0,
                 0,
                 false,
                 {"v1", 0, 50, 150, 0, 0, false, false, false, false, true}},
        // 97 snaps to b's start (100), on b: the snap goes, the clip stops.
        DragCase{"a snap onto the neighbour is dropped and the clip stops against it",
                 "v1",
                 "a",
                 97,
                 0,
                 5,
                 false,
                 {"v1", 0, 50, 50, 0, 0, false, false, false, false, true}},
        DragCase{"another row that takes the clip gives it the nearest free place",
                 "v1",
                 "a",
                 45,
                 2,
                 0,
                 false,
                 {"v2", 0, 50, 200, 0, 2, false, false, false, false, true}},
        DragCase{"row of another kind",
                 "v1",
                 "b",
                 100,
                 3,
                 0,
                 false,
                 {"", 0, 50, 200, 200, 3, false, false, true, false, true}},
        DragCase{"locked row",
                 "v1",
                 "b",
                 100,
                 1,
                 0,
                 false,
                 {"", 0, 50, 200, 200, 1, false, false, true, false, true}},
        DragCase{"negative row is clamped",
                 "v1",
                 "b",
                 100,
                 -3,
                 0,
                 false,
                 {"", 0, 50, 200, 200, 0, false, false, true, false, true}},
        // A video track cannot stand below the audio track a1.
        DragCase{"row past the last is clamped to the last row a video track can take",
                 "v1",
                 "b",
                 100,
                 9,
                 0,
                 false,
                 {"", 0, 50, 200, 200, 3, false, false, true, false, true}},
        // A new video track below v2 does not take the main lane from it:
        // the clip keeps its frame there, as above v2.
        DragCase{"a new track below the main lane keeps its frame with the magnet",
                 "v1",
                 "b",
                 100,
                 9,
                 0,
                 true,
                 {"", 0, 50, 200, 200, 3, false, false, true, false, true}},
        DragCase{"a new track above the main lane keeps its frame with the magnet",
                 "v1",
                 "b",
                 100,
                 -3,
                 0,
                 true,
                 {"", 0, 50, 200, 200, 0, false, false, true, false, true}},
        // Magnet insertion of a onto the main track before d (proposed 140 < d's middle 150).
        DragCase{"magnet insertion on the main track",
                 "v1",
                 "a",
                 140,
                 2,
                 5,
                 true,
                 {"v2", 100, 50, 100, 0, 2, false, true, false, false, true}},
        DragCase{"magnet move of a main-track clip to its own place",
                 "v2",
                 "d",
                 0,
                 2,
                 5,
                 true,
                 {"v2", 100, 100, 100, 0, 2, false, true, false, true, true}},
        // ... and a new audio track cannot stand above a1.
        DragCase{"audio clips take no part in the magnet",
                 "a1",
                 "e",
                 0,
                 2,
                 0,
                 true,
                 {"", 0, 40, 0, 0, 3, false, false, true, false, true}}));

// The main lane is the row the projection marks, not the lowest video row:
// rows 0 video "v2" (the main lane, c: 0-100, d: 100-200), 1 video "v1"
// below it (a: 0-50). With the magnet on, a is inserted only into v2, and a
// drop onto v1 lands where it is dropped.
TEST(SnapPositionTest, TheMagnetInsertsOnlyIntoTheMarkedMainLane) {
  auto main = track("v2", 0, {clip("c", 0, 100), clip("d", 100, 100)});
  main.main_lane = true;
  const auto view = timeline({main, track("v1", 0, {clip("a", 0, 50)})});
  EXPECT_EQ(snap_position(view, "v1", "a", 140, 0, 9999, 0, true),
            (ui::DragPlacement{"v2", 100, 50, 100, 0, 0, false, true, false, false, true}));
  EXPECT_EQ(snap_position(view, "v1", "a", 300, 1, 9999, 0, true),
            (ui::DragPlacement{"v1", 0, 50, 300, 300, 1, false, false, false, false, true}));
  EXPECT_EQ(snap_drop_position(view, 0, 30, 300, 1, 9999, 0, true),
            (ui::DropPlacement{"v1", 0, 300, 0, 1, false, false}));
  EXPECT_EQ(snap_drop_position(view, 0, 30, 300, 2, 9999, 0, true),
            (ui::DropPlacement{"", 0, 300, 0, 2, false, false}));
}

// A new track stands where the track order lets a track of its kind stand:
// the line that shows it is drawn there. Rows: 0 text "t1", 1 video "v1"
// (s: 0-30), 2 audio "a1", 3 audio "a2", 4 audio "a3" (x: 300-400).
struct NewTrackCase {
  const char* name;
  const char* track_id;
  const char* clip_id;
  std::int32_t target;
  std::int32_t lane;
};

class NewTrackLaneTest : public ::testing::TestWithParam<NewTrackCase> {};

TEST_P(NewTrackLaneTest, StandsWithItsKind) {
  const auto& c = GetParam();
  const auto view = timeline({track("t1", 2, {clip("t", 0, 50)}), track("v1", 0, {clip("s", 0, 30)}),
                              track("a1", 1, {}), track("a2", 1, {}), track("a3", 1, {clip("x", 300, 100)})});
  const auto p = snap_position(view, c.track_id, c.clip_id, 0, c.target, 9999, 0, false);
  EXPECT_TRUE(p.new_track) << c.name;
  EXPECT_EQ(p.track_index, c.lane) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewTrackLaneTest,
    ::testing::Values(NewTrackCase{"text clip between a2 and a3", "t1", "t", 4, 2},
                      NewTrackCase{"text clip below the last track", "t1", "t", 5, 2},
                      NewTrackCase{"still onto a3", "v1", "s", 4, 2},
                      NewTrackCase{"still onto t1", "v1", "s", 0, 0},
                      NewTrackCase{"voice onto t1", "a3", "x", 0, 2},
                      NewTrackCase{"voice onto v1", "a3", "x", 1, 2}));

// ----- drops from the library -----

struct DropCase {
  const char* name;
  std::int32_t kind;
  std::int32_t length;
  std::int32_t start;
  std::int32_t target;
  std::int32_t playhead;
  bool magnet;
  ui::DropPlacement expected;
};

class SnapDropTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(SnapDropTest, Places) {
  const auto& c = GetParam();
  EXPECT_EQ(snap_drop_position(drag_fixture(), c.kind, c.length, c.start, c.target, c.playhead, 5,
                               c.magnet),
            c.expected)
      << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapDropTest,
    ::testing::Values(
        DropCase{
            "magnet insertion", 0, 30, 160, 2, 9999, true, {"v2", 200, 200, 0, 2, false, true}},
        DropCase{"magnet off snaps where the item fits",
                 0,
                 30,
                 203,
                 2,
                 9999,
                 false,
                 {"v2", 0, 200, 200, 2, true, false}},
        // 48 snaps to 50, inside c: the item lands after d, where the drop
        // puts it, and the snap it cannot keep is not shown.
        DropCase{"onto clips lands at the first free place after them",
                 0,
                 30,
                 48,
                 2,
                 9999,
                 false,
                 {"v2", 0, 200, 0, 2, false, false}},
        DropCase{"over a clip lands after it",
                 0,
                 30,
                 120,
                 0,
                 9999,
                 false,
                 {"v1", 0, 150, 0, 0, false, false}},
        // A new audio track stands below v2, at the top of the audio rows.
        DropCase{"row of another kind makes a track where it will stand",
                 1,
                 30,
                 300,
                 2,
                 9999,
                 false,
                 {"", 0, 300, 0, 3, false, false}},
        DropCase{"over the ruler makes a track at the top",
                 0,
                 30,
                 300,
                 -2,
                 9999,
                 false,
                 {"", 0, 300, 0, 0, false, false}},
        // The playhead at -3 pulls the start below 0: start 0, not snapped,
        // and e (0-40) is there, so the item lands after it.
        DropCase{"snapped below zero", 1, 30, -2, 3, -3, false, {"a1", 0, 40, 0, 3, false, false}},
        // A video track made below v2 is no main lane: the item keeps its frame.
        DropCase{"a new track below the main lane keeps its frame with the magnet",
                 0,
                 30,
                 300,
                 3,
                 9999,
                 true,
                 {"", 0, 300, 0, 3, false, false}},
        DropCase{"a new track above the main lane keeps its frame with the magnet",
                 0,
                 30,
                 300,
                 -2,
                 9999,
                 true,
                 {"", 0, 300, 0, 0, false, false}},
        DropCase{"audio ignores the magnet",
                 1,
                 30,
                 300,
                 3,
                 9999,
                 true,
                 {"a1", 0, 300, 0, 3, false, false}}));

// The first drop on an empty project makes the main lane: with the magnet
// on it lands at 0, not at the frame under the pointer.
TEST(SnapDropTest, TheFirstVideoDropStartsTheMainLaneWithTheMagnet) {
  const ui::TimelineView empty = timeline({});
  EXPECT_EQ(snap_drop_position(empty, 0, 30, 40, 0, 9999, 5, true), (ui::DropPlacement{"", 0, 0, 0, 0, false, false}));
  EXPECT_EQ(snap_drop_position(empty, 0, 30, 40, 0, 9999, 5, false), (ui::DropPlacement{"", 0, 40, 0, 0, false, false}));
  EXPECT_EQ(snap_drop_position(empty, 1, 30, 40, 0, 9999, 5, true), (ui::DropPlacement{"", 0, 40, 0, 0, false, false}));
}

// ----- selection outlines -----

TEST(ClipSpansTest, SelectedClipsSortedByRowThenStart) {
  const auto ghosts = clip_spans(drag_fixture(), std::vector<std::string>{"d", "b", "a", "zz"});
  const models::Rgba video{0, 0, 0, 255};
  EXPECT_EQ(ghosts, (std::vector<ui::ClipGhost>{
                        {video, 50, 0, 0}, {video, 50, 0, 100}, {video, 100, 2, 100}}));
  EXPECT_TRUE(clip_spans(drag_fixture(), {}).empty());
}

}  // namespace
}  // namespace tarvane::shell
