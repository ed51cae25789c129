/*
 * Checks the selection functions and the end-frame calculation against small timelines built by
 * hand. The selection tests mostly share one fixture of three rows, with a link across the first
 * two and a lock on the third, so their expected results all depend on its frames and ids. Each
 * selection result is compared as a whole: the primary clip, that clip's track and the selected
 * ids in order. The end-frame tests build one-track timelines whose clips carry their own rates,
 * and end in overflow and zero-rate cases.
 */
#include "logic/timeline_logic.hpp"

#include <gtest/gtest.h>

#include "logic/saturating.hpp"
#include "test_timeline.hpp"

namespace tarvane::shell {
namespace {

using testing::clip;
using testing::timeline;
using testing::track;

using Ids = std::vector<std::string>;

// Row 0 "v1": a 0-50 (link 9), b 60-90. Row 1 "a1": c 0-50 (link 9), d 100-150.
// Row 2 "v2" locked: f 0-100.
ui::TimelineView selection_fixture() {
  // Several tests count on these exact frames: the gap at 50-60 on the first row, and b lying on a
  // higher row than c while starting later. Moving a clip changes the expected results below.
  return timeline({track("v1", 0, {clip("a", 0, 50, "9"), clip("b", 60, 30)}),
                   track("a1", 1, {clip("c", 0, 50, "9"), clip("d", 100, 50)}),
                   track("v2", 0, {clip("f", 0, 100)}, true)});
}

TEST(ContainsIdTest, FindsExactText) {
  EXPECT_TRUE(contains_id(Ids{"1", "22"}, "22"));
  // "2" is part of "22" but not equal to it, so a substring or prefix match would fail here.
  EXPECT_FALSE(contains_id(Ids{"1", "22"}, "2"));
  EXPECT_FALSE(contains_id(Ids{}, "1"));
}

TEST(SelectionHasLinkTest, TrueOnlyWithALinkedClip) {
  EXPECT_TRUE(selection_has_link(selection_fixture(), Ids{"b", "c"}));
  // The other member of a's group lies on a later row than any selected clip.
  EXPECT_TRUE(selection_has_link(selection_fixture(), Ids{"a"}));
  // b and d carry no link, and "zz" names no clip in the timeline; an unknown id counts as
  // unlinked.
  EXPECT_FALSE(selection_has_link(selection_fixture(), Ids{"b", "d", "zz"}));
}

// An unlinked clip keeps a link group of its own; that alone links nothing.
TEST(SelectionHasLinkTest, AGroupOfOneClipIsNoLink) {
  const auto view = timeline({track("v1", 0, {clip("a", 0, 50, "9"), clip("b", 60, 30, "12")}),
                              track("a1", 1, {clip("c", 0, 50, "13")})});
  EXPECT_FALSE(selection_has_link(view, Ids{"a"}));
  // Selecting all three clips still gives false, because the links 9, 12 and 13 differ: a link
  // needs two clips with the same value, not just several clips that have one.
  EXPECT_FALSE(selection_has_link(view, Ids{"a", "b", "c"}));
}

// `expected` lists the primary clip, its track and the remaining ids. When nothing remains, all
// three are empty.
struct PruneCase {
  const char* name;
  Ids selection;
  const char* preferred;
  ui::ClipSelection expected;
};

class PruneSelectionTest : public ::testing::TestWithParam<PruneCase> {};

TEST_P(PruneSelectionTest, KeepsWhatStillExistsOnUnlockedTracks) {
  const auto& c = GetParam();
  EXPECT_EQ(prune_selection(selection_fixture(), c.selection, c.preferred), c.expected) << c.name;
}

// The remaining ids keep the order of the given selection, not the timeline's. In the third case
// "a" exists but is not selected, so it cannot become primary; b on row 0 wins over c on row 1,
// although c starts at 0 and b at 60. Among c and d on one row, the earlier start decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, PruneSelectionTest,
    ::testing::Values(PruneCase{"all vanished", {"x", "y"}, "x", {"", "", {}}},
                      PruneCase{"preferred kept", {"d", "gone", "b"}, "d", {"d", "a1", {"d", "b"}}},
                      PruneCase{"preferred not selected: top row, then start",
                                {"d", "c", "b"},
                                "a",
                                {"b", "v1", {"d", "c", "b"}}},
                      PruneCase{"repeated ids once", {"c", "c", "d"}, "", {"c", "a1", {"c", "d"}}},
                      PruneCase{"a locked track's clip leaves, even the preferred one",
                                {"f", "b"},
                                "f",
                                {"b", "v1", {"b"}}}));

// `from` and `to` are frames; `top` and `bottom` are measured in rows, so 0.5 to 1.5 covers the
// lower half of row 0 and the upper half of row 1.
struct MarqueeCase {
  const char* name;
  std::int32_t from;
  std::int32_t to;
  float top;
  float bottom;
  bool linkage;
  ui::ClipSelection expected;
};

class MarqueeSelectionTest : public ::testing::TestWithParam<MarqueeCase> {};

TEST_P(MarqueeSelectionTest, SelectsOverlappingClips) {
  const auto& c = GetParam();
  EXPECT_EQ(marquee_selection(selection_fixture(), c.from, c.to, c.top, c.bottom, c.linkage),
            c.expected)
      << c.name;
}

// Both the frame range and the row band must truly overlap a clip. Frames 50-55 fall between a,
// which ends at 50, and b, which starts at 60. A band from 1.0 to 1.0 has no height and touches
// neither row beside it. In the linked case only c is hit; a joins through link 9 and is listed
// first, being on the higher row, yet c stays primary.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarqueeSelectionTest,
    ::testing::Values(
        MarqueeCase{
            "touching a clip's end selects nothing", 50, 55, 0.2f, 0.8f, false, {"", "", {}}},
        MarqueeCase{"two rows", 40, 110, 0.5f, 1.5f, false, {"a", "v1", {"a", "b", "c", "d"}}},
        MarqueeCase{"unlinked clip alone", 55, 70, 0.0f, 1.0f, true, {"b", "v1", {"b"}}},
        MarqueeCase{"linked partner added", 10, 20, 1.2f, 1.8f, true, {"c", "a1", {"a", "c"}}},
        MarqueeCase{"row band is strict", 0, 200, 1.0f, 1.0f, false, {"", "", {}}},
        MarqueeCase{"locked track selects nothing", 0, 200, 2.1f, 2.9f, false, {"", "", {}}}));

TEST(PressSelectionTest, SelectsTheLinkGroup) {
  const auto tl = selection_fixture();
  EXPECT_EQ(press_selection(tl, "a1", "c", true), (ui::ClipSelection{"c", "a1", {"a", "c"}}));
  EXPECT_EQ(press_selection(tl, "a1", "c", false), (ui::ClipSelection{"c", "a1", {"c"}}));
  // An id found nowhere in the timeline is still selected, alone, with the track id passed in.
  EXPECT_EQ(press_selection(tl, "q", "nope", true), (ui::ClipSelection{"nope", "q", {"nope"}}));
}

// The clicked clip's state decides for its whole group. Clips outside the group keep their order,
// and an added group follows them in row order, with the clicked clip as primary even when it is
// not last.
TEST(ModifierSelectionTest, RemovesOrAppendsTheWholeGroup) {
  const auto tl = selection_fixture();
  // Clicking the selected c removes both linked clips; d becomes primary.
  EXPECT_EQ(modifier_selection(tl, Ids{"a", "d", "c"}, "a1", "c", true),
            (ui::ClipSelection{"d", "a1", {"d"}}));
  // Clicking the unselected a appends its group at the end.
  EXPECT_EQ(modifier_selection(tl, Ids{"d", "b"}, "v1", "a", true),
            (ui::ClipSelection{"a", "v1", {"d", "b", "a", "c"}}));
  // Removing the last selected clip leaves nothing.
  EXPECT_EQ(modifier_selection(tl, Ids{"b"}, "v1", "b", true), (ui::ClipSelection{"", "", {}}));
}

// A picture's sound on a locked track is never selected through its link: a
// press, a modifier click and a marquee take the picture alone. A press on
// the locked clip itself (its menu's copy) takes it with its partners.
TEST(SelectionTest, TakesNoPartnerOnALockedTrack) {
  const auto tl = timeline({track("v1", 0, {clip("p", 0, 50, "9"), clip("q", 60, 30)}),
                            track("a1", 1, {clip("s", 0, 50, "9")}, true)});
  EXPECT_EQ(press_selection(tl, "v1", "p", true), (ui::ClipSelection{"p", "v1", {"p"}}));
  EXPECT_EQ(modifier_selection(tl, Ids{"q"}, "v1", "p", true),
            (ui::ClipSelection{"p", "v1", {"q", "p"}}));
  // The band covers both rows and s spans frames 10-20 as well, so s has to be left out twice: as
  // a direct hit and as p's partner.
  EXPECT_EQ(marquee_selection(tl, 10, 20, 0.2f, 1.8f, true), (ui::ClipSelection{"p", "v1", {"p"}}));
  EXPECT_EQ(press_selection(tl, "a1", "s", true), (ui::ClipSelection{"s", "a1", {"p", "s"}}));
}

// ----- end frame -----

ui::ClipInfo timed(int start, int start_num, int start_den, int duration, int duration_num,
                   int duration_den) {
  // Start and duration each get a rate of their own, so one clip can mix two time bases.
  ui::ClipInfo c = clip("x", start, duration);
  c.start_num = start_num;
  c.start_den = start_den;
  c.duration_num = duration_num;
  c.duration_den = duration_den;
  return c;
}

struct EndCase {
  const char* name;
  std::int32_t fps_num;
  std::int32_t fps_den;
  std::vector<ui::ClipInfo> clips;
  std::int32_t expected;
};

class TimelineEndFrameTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(TimelineEndFrameTest, LargestEnd) {
  const auto& c = GetParam();
  // The rate is set on the finished timeline, since the end frame is expressed in the timeline's
  // rate and not in the clips'.
  auto tl = timeline({track("1", 0, c.clips)});
  tl.fps_num = c.fps_num;
  tl.fps_den = c.fps_den;
  EXPECT_EQ(timeline_end_frame(tl), c.expected) << c.name;
}

// A duration of 1 at 1/1 is one second, or 30 frames at 30/1, so 10 + 30 gives 40; 1 at 60/1 is
// half a frame and rounds to 1. In the extreme case the duration adds only 1/kI32Max of a frame to
// a start already at the limit. Equal 0/0 rates need no conversion, so 3 + 4 gives 7. A clip with
// one zero rate drops out entirely, leaving 1 + 2 from the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimelineEndFrameTest,
    ::testing::Values(
        EndCase{"empty", 30, 1, {}, 0},
        EndCase{"same rate", 30, 1, {timed(10, 30, 1, 20, 30, 1)}, 30},
        EndCase{"one second at 1/1", 30, 1, {timed(10, 30, 1, 1, 1, 1)}, 40},
        EndCase{"half a frame rounds up", 30, 1, {timed(0, 30, 1, 1, 60, 1)}, 1},
        EndCase{"largest of several",
                30,
                1,
                {timed(10, 30, 1, 20, 30, 1), timed(5, 30, 1, 100, 30, 1)},
                105},
        EndCase{"negative end counts as 0", 30, 1, {timed(-50, 30, 1, 10, 30, 1)}, 0},
        EndCase{"limited to 32 bits", 30, 1, {timed(kI32Max, 30, 1, kI32Max, 30, 1)}, kI32Max},
        EndCase{"extreme rates stay exact",
                1,
                kI32Max,
                {timed(kI32Max, 1, kI32Max, kI32Max, kI32Max, 1)},
                kI32Max},
        // The record before the first projection: rates 0/0 everywhere.
        EndCase{"zero rates, same on both sides", 0, 0, {timed(3, 0, 0, 4, 0, 0)}, 7},
        EndCase{"zero timeline rate is not divided by", 0, 0, {timed(3, 30, 1, 4, 30, 1)}, 0},
        EndCase{"zero clip rate is left out",
                30,
                1,
                {timed(3, 0, 1, 4, 30, 1), timed(1, 30, 1, 2, 30, 1)},
                3}));

}  // namespace
}  // namespace tarvane::shell
