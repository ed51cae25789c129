#include <gtest/gtest.h>

#include "logic/snap_logic.hpp"
#include "test_timeline.hpp"

namespace tarvane::shell {
namespace {

using testing::clip;
using testing::timeline;
using testing::track;

ui::ClipInfo with_room(ui::ClipInfo c, int head, int tail) {
  c.head_room = head;
  c.tail_room = tail;
  return c;
}

// Row 0 "v1": n at 20-40 and t at 50-80 (head room 20, tail room 30), m at 100-200.
// Row 1 "v2": the main track, same layout with clip ids n2, t2, m2.
ui::TimelineView trim_fixture() {
  return timeline(
      {track("v1", 0,
             {clip("n", 20, 20), with_room(clip("t", 50, 30), 20, 30), clip("m", 100, 100)}),
       track("v2", 0,
             {clip("n2", 20, 20), with_room(clip("t2", 50, 30), 20, 30), clip("m2", 100, 100)})});
}

struct TrimCase {
  const char* name;
  const char* track_id;
  const char* clip_id;
  bool left_edge;
  std::int32_t delta;
  std::int32_t threshold;
  bool magnet;
  std::int32_t start;
  std::int32_t duration;
  bool snapped;
};

class SnapEditTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(SnapEditTest, LimitsAndSnapsTheEdge) {
  const auto& c = GetParam();
  const auto p = snap_edit(trim_fixture(), c.track_id, c.clip_id, c.left_edge, c.delta, 9999,
                           c.threshold, false, c.magnet);
  EXPECT_TRUE(p.valid) << c.name;
  EXPECT_EQ(p.start, c.start) << c.name;
  EXPECT_EQ(p.duration, c.duration) << c.name;
  EXPECT_EQ(p.snapped, c.snapped) << c.name;
  EXPECT_EQ(p.unchanged, c.start == 50 && c.duration == 30) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapEditTest,
    ::testing::Values(
        // The neighbour ends at 40: the start stops there (t = -10).
        TrimCase{"left edge stops at the neighbour", "v1", "t", true, -25, 0, false, 40, 40, false},
        // On the main track with the magnet on only the head room limits (start 30).
        TrimCase{"magnet main track ignores neighbours", "v2", "t2", true, -25, 0, true, 30, 50,
                 false},
        // The magnet only frees the main track.
        TrimCase{"magnet off the main track", "v1", "t", true, -25, 0, true, 40, 40, false},
        TrimCase{"left edge keeps one frame", "v1", "t", true, 500, 0, false, 79, 1, false},
        TrimCase{"right edge keeps one frame", "v1", "t", false, -500, 0, false, 50, 1, false},
        // Tail room 30 would reach 110, the neighbour at 100 stops it first.
        TrimCase{"right edge stops at the neighbour", "v1", "t", false, 40, 0, false, 50, 50,
                 false},
        TrimCase{"right edge stops at the tail room", "v2", "t2", false, 40, 0, true, 50, 60,
                 false},
        TrimCase{"nothing in reach", "v1", "t", false, 8, 3, false, 50, 38, false},
        TrimCase{"snaps to a neighbour's start", "v1", "t", false, 18, 3, false, 50, 50, true},
        TrimCase{"snaps to a neighbour's end", "v1", "t", true, -8, 3, false, 40, 40, true},
        TrimCase{"no movement", "v1", "t", true, 0, 0, false, 50, 30, false}));

TEST(SnapEditTest, MissingClipIsInvalid) {
  const auto p = snap_edit(trim_fixture(), "v1", "t2", true, 5, 0, 0, false, false);
  EXPECT_EQ(p, ui::TrimPlacement{});
}

TEST(SnapEditTest, SnapBeyondTheLimitIsClampedAway) {
  // Left edge of t dragged to 41, 1 frame from n's end at 40; with 5 frames of
  // head room the earliest start is 45, so the edge stops there unsnapped.
  auto tl = trim_fixture();
  tl.tracks[0].clips[1].head_room = 5;
  const auto p = snap_edit(tl, "v1", "t", true, -9, 0, 3, false, false);
  EXPECT_EQ(p.start, 45);
  EXPECT_FALSE(p.snapped);
  EXPECT_EQ(p.snap_frame, 0);
}

TEST(SnapEditTest, LinkedPartnerMovesAndLimits) {
  // t on v1 is linked with u on a1; u has only 4 frames of head room.
  auto tl = trim_fixture();
  tl.tracks[0].clips[1].link = "7";
  auto u = with_room(clip("u", 50, 30, "7"), 4, 100);
  tl.tracks.push_back(track("a1", 1, {u}));
  const auto linked = snap_edit(tl, "v1", "t", true, -8, 9999, 0, true, false);
  EXPECT_EQ(linked.start, 46);
  EXPECT_EQ(linked.duration, 34);
  EXPECT_EQ(linked.ghosts, (std::vector<ui::ClipGhost>{{tl.tracks[2].color, 34, 2, 46}}));

  const auto right = snap_edit(tl, "v1", "t", false, 5, 9999, 0, true, false);
  EXPECT_EQ(right.duration, 35);
  EXPECT_EQ(right.ghosts, (std::vector<ui::ClipGhost>{{tl.tracks[2].color, 35, 2, 50}}));

  // Without linkage the partner neither limits nor follows.
  const auto alone = snap_edit(tl, "v1", "t", true, -8, 9999, 0, false, false);
  EXPECT_EQ(alone.start, 42);
  EXPECT_TRUE(alone.ghosts.empty());
}

TEST(SnapEditTest, ClipShorterThanAFrameGetsNoTrim) {
  auto tl = timeline({track("v1", 0, {clip("z", 10, 0)})});
  const auto p = snap_edit(tl, "v1", "z", true, 3, 0, 0, false, false);
  EXPECT_FALSE(p.valid);
  EXPECT_TRUE(p.unchanged);
  EXPECT_EQ(p.start, 10);
  EXPECT_EQ(p.duration, 0);
}

// ----- group moves -----

// Row 0 "v1": a 10-30, b 50-70; row 1 "v2": c 0-40, k 100-120;
// row 2 "v3" locked; row 3 "a1" audio: e 10-30.
ui::TimelineView group_fixture() {
  return timeline({track("v1", 0, {clip("a", 10, 20), clip("b", 50, 20)}),
                   track("v2", 0, {clip("c", 0, 40), clip("k", 100, 20)}), track("v3", 0, {}, true),
                   track("a1", 1, {clip("e", 10, 20)})});
}

std::vector<std::string> ids(std::initializer_list<const char*> list) {
  return {list.begin(), list.end()};
}

TEST(SnapGroupTest, MovesEverySelectedClip) {
  const auto tl = group_fixture();
  const auto p = snap_group_position(tl, ids({"b", "a"}), "v1", "a", 50, 0, 9999, 0);
  EXPECT_TRUE(p.valid);
  EXPECT_EQ(p.delta, 50);
  EXPECT_EQ(p.track_delta, 0);
  EXPECT_FALSE(p.unchanged);
  EXPECT_EQ(p.moves, (std::vector<ui::ClipMove>{{"a", "v1", 60}, {"b", "v1", 100}}));
  EXPECT_EQ(p.ghosts, (std::vector<ui::ClipGhost>{{tl.tracks[0].color, 20, 0, 60},
                                                  {tl.tracks[0].color, 20, 0, 100}}));
}

TEST(SnapGroupTest, StopsAtFrameZero) {
  const auto p = snap_group_position(group_fixture(), ids({"a", "b"}), "v1", "b", -100, 0, 9999, 0);
  EXPECT_EQ(p.delta, -10);
  EXPECT_EQ(p.moves.front().start, 0);
}

TEST(SnapGroupTest, SnapsTheAnchorAgainstClipsThatStay) {
  // a moved by 67 spans 77-97; its end is 3 from k's start 100.
  const auto p = snap_group_position(group_fixture(), ids({"a"}), "v1", "a", 67, 0, 9999, 5);
  EXPECT_TRUE(p.snapped);
  EXPECT_EQ(p.delta, 70);
  EXPECT_EQ(p.snap_frame, 100);
}

struct GroupFallbackCase {
  const char* name;
  std::int32_t delta;
  std::int32_t target;
  std::int32_t expected_delta;
  std::int32_t expected_track_delta;
  bool valid;
};

class SnapGroupFallbackTest : public ::testing::TestWithParam<GroupFallbackCase> {};

TEST_P(SnapGroupFallbackTest, FallsBack) {
  const auto& c = GetParam();
  const auto p =
      snap_group_position(group_fixture(), ids({"a", "b"}), "v1", "a", c.delta, c.target, 9999, 0);
  EXPECT_EQ(p.valid, c.valid) << c.name;
  EXPECT_EQ(p.delta, c.expected_delta) << c.name;
  EXPECT_EQ(p.track_delta, c.expected_track_delta) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapGroupFallbackTest,
    ::testing::Values(
        // Down one row a lands on c (0-40): the move keeps only its horizontal part.
        GroupFallbackCase{"into another clip", 0, 1, 0, 0, true},
        GroupFallbackCase{"free row below", 190, 1, 190, 1, true},
        GroupFallbackCase{"locked row", 5, 2, 5, 0, true},
        GroupFallbackCase{"row of another kind", 5, 3, 5, 0, true},
        GroupFallbackCase{"past the last row", 5, 9, 5, 0, true},
        // b at 50+45 = 95 overlaps k only on row 1; on row 0 a moves onto b's old place,
        // which is free because b moves too.
        GroupFallbackCase{"selected clips do not block each other", 20, 0, 20, 0, true}));

TEST(SnapGroupTest, NoAcceptableMoveIsInvalid) {
  // c moved right by 61 hits k on its own row; there is no vertical part to drop.
  const auto p = snap_group_position(group_fixture(), ids({"c"}), "v2", "c", 61, 1, 9999, 0);
  EXPECT_EQ(p, ui::GroupPlacement{});
}

// An answer of the main lane picked with a caption held on into it from
// before, dragged past the lane's end, where the caption would meet the
// last answer's: with the magnet on the caption lands beside the answer
// once the lane closes up, so the drag is not stopped; without it, it is.
TEST(SnapGroupTest, WithTheMagnetTheMainLanesTextDoesNotStopItsGroup) {
  // Row 0 "t1" text: held 40-60 (into the answer), last 170-190; row 1 "v1"
  // the main lane: answer 50-100, then 100-190.
  const auto tl =
      timeline({track("t1", ui::kTrackKindText, {clip("held", 40, 20), clip("last", 170, 20)}),
                track("v1", 0, {clip("answer", 50, 50), clip("after", 100, 90)})});
  const auto selection = ids({"answer", "held"});
  EXPECT_FALSE(snap_group_position(tl, selection, "v1", "answer", 142, 1, 9999, 0, false).valid);
  const auto p = snap_group_position(tl, selection, "v1", "answer", 142, 1, 9999, 0, true);
  EXPECT_TRUE(p.valid);
  EXPECT_EQ(p.moves, (std::vector<ui::ClipMove>{{"held", "t1", 182}, {"answer", "v1", 192}}));
  // The lane's own clips still may not meet.
  EXPECT_FALSE(snap_group_position(tl, selection, "v1", "answer", 100, 1, 9999, 0, true).valid);
}

TEST(SnapGroupTest, MixedKindsMoveOnlyHorizontally) {
  const auto p = snap_group_position(group_fixture(), ids({"a", "e"}), "v1", "a", 5, 1, 9999, 0);
  EXPECT_TRUE(p.valid);
  EXPECT_EQ(p.track_delta, 0);
  EXPECT_EQ(p.delta, 5);
  EXPECT_TRUE(p.kept_lanes);
  // On their own lanes nothing was held back; nor for one kind held back.
  EXPECT_FALSE(snap_group_position(group_fixture(), ids({"a", "e"}), "v1", "a", 5, 0, 9999, 0).kept_lanes);
  EXPECT_FALSE(snap_group_position(group_fixture(), ids({"a", "b"}), "v1", "a", 5, 3, 9999, 0).kept_lanes);
}

// A main-lane picture picked with its linked sound drags as the picture
// alone, its sound following; any other selection drags as a group.
TEST(SnapGroupTest, APictureOfTheMainLaneWithItsSoundMovesWithItsPartners) {
  const auto tl = timeline({track("v2", 0, {clip("t", 0, 20, "9")}),
                            track("v1", 0, {clip("p", 0, 20, "7"), clip("q", 20, 20, "9"), clip("r", 40, 20, "5"),
                                            clip("w", 60, 20, "5")}),
                            track("a1", 1, {clip("s", 0, 20, "7"), clip("u", 20, 20, "9")})});
  const TimelineIndex index(tl);
  const struct {
    std::vector<std::string> selection;
    const char* track;
    const char* clip;
    bool alone;
  } cases[] = {
      {ids({"p", "s"}), "v1", "p", true},   {ids({"s", "p"}), "v1", "p", true},
      {ids({"p", "s"}), "a1", "s", false},  // dragged by its sound
      {ids({"p"}), "v1", "p", false},
      {ids({"q", "u", "t"}), "v1", "q", true},   // a partner above follows too
      {ids({"r", "w"}), "v1", "r", false},       // two of the lane's clips
      {ids({"p", "s", "w"}), "v1", "p", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(moves_with_its_partners(index, c.selection, c.track, c.clip), c.alone)
        << c.clip << " of " << c.selection.size();
  }
}

// Where the sound of a main-lane picture dragged along the lane lands: the
// lane closes the picture's place and opens one at the new start, its later
// pictures' sounds moving with them; the sound takes its own track where it
// is free there, else the first free unlocked sound track from the top, else
// a new one below the others.
TEST(SnapGroupTest, ThePartnerOfAPictureDraggedAlongTheLaneLandsWhereTheMovePutsIt) {
  const struct {
    const char* name;
    std::vector<ui::ClipInfo> loose_on_a1;
    std::vector<ui::ClipInfo> loose_on_a2;
    bool a2_locked;
    int start;
    int row;
  } cases[] = {
      {"at the lane's end, beside its picture", {}, {}, false, 40, 1},
      {"where a later sound stood before it moved", {}, {}, false, 20, 1},
      {"its own track taken there", {clip("m", 45, 20)}, {}, false, 40, 2},
      {"the other sound track locked", {clip("m", 45, 20)}, {}, true, 40, 3},
      {"every sound track taken there", {clip("m", 45, 20)}, {clip("n", 50, 20)}, false, 40, 3},
  };
  for (const auto& c : cases) {
    std::vector<ui::ClipInfo> a1{clip("s", 0, 20, "7"), clip("u", 20, 20, "9"), clip("w", 40, 20, "5")};
    a1.insert(a1.end(), c.loose_on_a1.begin(), c.loose_on_a1.end());
    const auto tl = timeline({track("v1", 0, {clip("p", 0, 20, "7"), clip("q", 20, 20, "9"), clip("r", 40, 20, "5")}),
                              track("a1", 1, a1), track("a2", 1, c.loose_on_a2, c.a2_locked)});
    const TimelineIndex index(tl);
    const auto landings = partner_landings(index, "p", c.start);
    ASSERT_EQ(landings.size(), 1u) << c.name;
    EXPECT_EQ(landings[0].track_index, c.row) << c.name;
    EXPECT_EQ(landings[0].start, 0) << c.name;
    EXPECT_EQ(landings[0].duration, 20) << c.name;
    EXPECT_TRUE(partner_landings(index, "s", c.start).empty()) << "a sound is not on the lane";
  }
}

TEST(SnapGroupTest, AnchorOutsideTheSelectionIsInvalid) {
  EXPECT_FALSE(snap_group_position(group_fixture(), ids({"b"}), "v1", "a", 5, 0, 9999, 0).valid);
}

}  // namespace
}  // namespace tarvane::shell
