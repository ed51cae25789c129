// Where a roll, slip or slide dragged on the timeline lands: snapped, and
// held to what the clips it changes have to show.

#include "logic/cut_tools.hpp"

#include <gtest/gtest.h>

#include <utility>

#include "test_timeline.hpp"

namespace tarvane::shell {
namespace {

using testing::clip;
using testing::timeline;
using testing::track;

// Head room is how many more pictures the file has before the clip's first one, tail room how many
// after its last; they bound how far an edit can go.
ui::ClipInfo with_room(ui::ClipInfo c, int head, int tail) {
  c.head_room = head;
  c.tail_room = tail;
  return c;
}

// A clip whose file has pictures to spare on both sides.
ui::ClipInfo roomy(ui::ClipInfo c) { return with_room(std::move(c), 100, 100); }

// Row 0: a 0-30 | b 30-80 | c 80-130; row 1: y 0-25, s 30-80 (b's sound,
// linked to it), x 100-140.
ui::TimelineView fixture() {
  // Both "L" clips share a link, so b and s move together when linkage is on.
  return timeline(
      {track("1", 0,
             {roomy(clip("a", 0, 30)), roomy(clip("b", 30, 50, "L")), roomy(clip("c", 80, 50))}),
       track("2", 1,
             {roomy(clip("y", 0, 25)), roomy(clip("s", 30, 50, "L")), roomy(clip("x", 100, 40))})});
}

// The guide and the edit's new start are separate results: for a roll they are the same frame, but
// a slid clip can meet a point with its end.
TEST(SnapCutEdit, TheCutOrTheSlidClipMeetsTheNearestPointOfWhatItDoesNotMove) {
  struct Case {
    const char* name;
    const char* kind;
    const char* clip;
    const char* other;
    // `at` is the cut, or the edited clip's start, before the drag, and at + delta is where the
    // pointer asks for it. `length` is 0 for a roll, which has one edge to snap. A playhead of 999
    // is out of reach of every clip here.
    std::int32_t at, length, delta, threshold, playhead;
    bool linkage;
    ui::SnapResult expected;
  };
  // The first number expected is the point met, the second the start. Sliding b by 17 puts it at
  // 47-97; x starts at 100, within 4, so b starts at 50 and the guide stands at 100. Rolling the
  // cut to 32 shows what linkage changes: s's edge at 30 would be in reach, but it moves along
  // when linked and so is no point to snap to.
  const Case cases[] = {
      {"a roll a frame short of the playhead", "roll", "a", "b", 30, 0, 9, 2, 40, true, {40, 40, true}},
      {"the linked sound's cut moves with it", "roll", "a", "b", 30, 0, 2, 3, 999, true, {32, 32, false}},
      {"rolled alone, the sound's cut stays a point", "roll", "a", "b", 30, 0, 2, 3, 999, false, {30, 30, true}},
      {"another track's clip end", "roll", "a", "b", 30, 0, -4, 2, 999, true, {25, 25, true}},
      {"a slid clip's end meets a clip's start", "slide", "b", "", 30, 50, 17, 4, 999, true, {100, 50, true}},
      {"its neighbours' edges move with it", "slide", "b", "", 30, 50, 2, 3, 999, true, {32, 32, false}},
      {"a slip is never snapped", "slip", "b", "", 30, 50, 9, 20, 40, true, {39, 39, false}},
      {"snapping off", "roll", "a", "b", 30, 0, 9, 0, 40, true, {39, 39, false}},
  };
  const ui::TimelineView view = fixture();
  const TimelineIndex index(view);
  for (const Case& c : cases) {
    EXPECT_EQ(snap_cut_edit(index, c.kind, "1", c.clip, c.other,
                            c.at, c.length, c.delta, c.threshold, c.playhead, c.linkage),
              c.expected)
        << c.name;
  }
}

// Row 0: a 0-30 (6 more pictures after) | b 30-80 (40 before, 50 after) |
// c 80-90 (5 before), then a gap and d 120-150; row 1: s 30-80 (b's sound,
// 2 before, 50 after), x 85-140.
ui::TimelineView limits_fixture() {
  // The rooms are uneven so that a different clip sets the limit from case to case: s has only 2
  // pictures before it where b has 40.
  return timeline(
      {track("1", 0,
             {with_room(clip("a", 0, 30), 0, 6), with_room(clip("b", 30, 50, "L"), 40, 50),
              with_room(clip("c", 80, 10), 5, 100), roomy(clip("d", 120, 30))}),
       track("2", 1, {with_room(clip("s", 30, 50, "L"), 2, 50), roomy(clip("x", 85, 55))})});
}

TEST(SnapCutEdit, AnEditDraggedPastWhatItsClipsAllowStopsThere) {
  struct Case {
    const char* name;
    const char* kind;
    const char* clip;
    const char* other;
    std::int32_t at, length, delta;
    bool linkage;
    std::int32_t start;
  };
  // The tightest limit wins. Rolling a|b left by 20 may use b's 40 pictures, giving 10, but with s
  // linked only 2, giving 28. For a slip, `start` is the old start plus the travel allowed, not a
  // place on the timeline: b's 50 pictures after it turn -60 into -50, hence -20. The last case
  // slides s by 3 although it has 2 pictures before it: a slide moves the sound whole and uses
  // none of its room.
  const Case cases[] = {
      {"a roll stops where the left clip's file ends", "roll", "a", "b", 30, 0, 20, false, 36},
      {"a roll leaves the left clip its first frame", "roll", "a", "b", 30, 0, -40, false, 1},
      {"rolled alone, the sound's pictures do not count", "roll", "a", "b", 30, 0, -20, false, 10},
      {"a roll stops where the linked sound's file begins", "roll", "a", "b", 30, 0, -20, true, 28},
      {"a roll leaves the right clip its last frame", "roll", "b", "c", 80, 0, 40, false, 89},
      {"the linked sound's end stops at the clip beyond its gap", "roll", "b", "c", 80, 0, 40, true,
       85},
      {"a slide stops where the file of the clip before ends", "slide", "b", "", 30, 50, 20, false,
       36},
      {"a slide stops where the file of the clip after begins", "slide", "b", "", 30, 50, -20,
       false, 25},
      {"the linked sound slid with it stops at the clip beyond its gap", "slide", "b", "", 30, 50,
       20, true, 35},
      {"a clip slid into a gap stops at the clip beyond", "slide", "d", "", 120, 30, -50, false,
       90},
      {"a slip right stops where the file begins", "slip", "b", "", 30, 50, 60, false, 70},
      {"a slip left stops where the file ends", "slip", "b", "", 30, 50, -60, false, -20},
      {"a slip stops where the linked sound's file begins", "slip", "b", "", 30, 50, 60, true, 32},
      {"within what the files have nothing holds it", "slide", "b", "", 30, 50, -3, true, 27},
  };
  const ui::TimelineView view = limits_fixture();
  const TimelineIndex index(view);
  for (const Case& c : cases) {
    // Threshold 0 turns snapping off, so whatever holds the edit back is the clips' own limit.
    const ui::SnapResult landed = snap_cut_edit(index, c.kind, "1", c.clip, c.other, c.at, c.length,
                                                c.delta, 0, 999, c.linkage);
    // Stopping at a limit is not a snap: guide and start agree and `snapped` stays false.
    EXPECT_EQ(landed.start, c.start) << c.name;
    EXPECT_EQ(landed.frame, c.start) << c.name;
    EXPECT_FALSE(landed.snapped) << c.name;
  }
}

// The playhead at 38 is in snapping reach of a cut dragged to 37, but a's
// pictures end at 36: the cut stops there, and no guide is drawn.
TEST(SnapCutEdit, ASnapPastWhatTheClipsAllowIsNoSnap) {
  const ui::TimelineView view = limits_fixture();
  const TimelineIndex index(view);
  // 30 + 7 = 37 is one frame from the playhead, but a has only 6 pictures more.
  EXPECT_EQ(snap_cut_edit(index, "roll", "1", "a", "b", 30, 0, 7, 2, 38, false),
            (ui::SnapResult{36, 36, false}));
  // The same roll within the limit: 33 snaps to the playhead at 34, which a's file still covers.
  EXPECT_EQ(snap_cut_edit(index, "roll", "1", "a", "b", 30, 0, 3, 2, 34, false),
            (ui::SnapResult{34, 34, true}));
}

}  // namespace
}  // namespace tarvane::shell
