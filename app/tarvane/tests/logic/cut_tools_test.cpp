// Where a roll or a slide dragged on the timeline lands with snapping on.

#include "logic/cut_tools.hpp"

#include <gtest/gtest.h>

#include "test_timeline.hpp"

namespace tarvane::shell {
namespace {

using testing::clip;
using testing::timeline;
using testing::track;

// Row 0: a 0-30 | b 30-80 | c 80-130; row 1: y 0-25, s 30-80 (b's sound,
// linked to it), x 100-140.
ui::TimelineView fixture() {
  return timeline({track("1", 0, {clip("a", 0, 30), clip("b", 30, 50, "L"), clip("c", 80, 50)}),
                   track("2", 1, {clip("y", 0, 25), clip("s", 30, 50, "L"), clip("x", 100, 40)})});
}

TEST(SnapCutEdit, TheCutOrTheSlidClipMeetsTheNearestPointOfWhatItDoesNotMove) {
  struct Case {
    const char* name;
    const char* kind;
    const char* clip;
    const char* other;
    std::int32_t at, length, delta, threshold, playhead;
    bool linkage;
    ui::SnapResult expected;
  };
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

}  // namespace
}  // namespace tarvane::shell
