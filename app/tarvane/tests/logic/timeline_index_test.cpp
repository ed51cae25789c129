// The drag helpers answer through the timeline's index as they answer from
// every clip: the same candidate wins a tie, the dragged clip's own edges
// stay out wherever they lie, and tracks whose clips are out of order or
// overlap are still answered in full.

#include "logic/timeline_index.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "logic/snap_logic.hpp"
#include "logic/timeline_logic.hpp"
#include "test_timeline.hpp"

namespace tarvane::shell {
namespace {

using testing::clip;
using testing::timeline;
using testing::track;

ui::ClipInfo beats_at(ui::ClipInfo c, std::vector<std::int32_t> beats) {
  c.beats = std::move(beats);
  return c;
}

struct IndexSnapCase {
  const char* name;
  ui::TimelineView timeline;
  const char* track_id;
  const char* clip_id;
  std::int32_t start;
  std::int32_t length;
  std::int32_t threshold;
  ui::SnapResult expected;
};

TEST(TimelineIndexSnap, TheEarliestOfferOfTheNearestWins) {
  const std::vector<IndexSnapCase> cases = {
      // Start 100 (length 10): "p" begins at 98, 2 before the start, "q"
      // ends at 112, 2 after the end. The clip offered first wins.
      {"a tie goes to the clip offered first",
       timeline({track("1", 0, {clip("p", 98, 30)}), track("2", 0, {clip("q", 60, 52)})}),
       "",
       "",
       100,
       10,
       5,
       {98, 98, true}},
      {"the same tie the other way round",
       timeline({track("1", 0, {clip("q", 60, 52)}), track("2", 0, {clip("p", 98, 30)})}),
       "",
       "",
       100,
       10,
       5,
       {112, 102, true}},
      // Within one frame several candidates meet: a beat of "b" and the
      // start of "c" at 60; the earlier of them names the frame either way.
      {"candidates on one frame",
       timeline({track("1", 0, {beats_at(clip("b", 0, 50), {60}), clip("c", 60, 10)})}),
       "",
       "",
       58,
       0,
       3,
       {60, 60, true}},
      // The dragged clip's own edges and beats fill the nearest frames; the
      // next clip out is found beyond them.
      {"own edges are skipped wherever they lie",
       timeline({track(
           "1", 0, {clip("x", 0, 40), beats_at(clip("d", 50, 10), {52, 55}), clip("y", 70, 10)})}),
       "1",
       "d",
       54,
       0,
       10,
       {0, 0, false}},
      {"the next clip beyond the own edges",
       timeline({track(
           "1", 0, {clip("x", 0, 40), beats_at(clip("d", 50, 10), {52, 55}), clip("y", 70, 10)})}),
       "1",
       "d",
       57,
       0,
       20,
       {70, 70, true}},
      // Below the target, the run of one frame holds the own clip's end and
      // another clip's start: the other clip is the candidate.
      {"a frame shared with the own clip",
       timeline({track("1", 0, {clip("d", 10, 20), clip("e", 30, 10)})}),
       "1",
       "d",
       33,
       0,
       5,
       {30, 30, true}},
      // 98 (b's end, offered second, and a's start, offered fifth) and 102
      // (c's start, offered third) are both 2 from the start: b's end wins.
      {"the earliest offer of a frame counts",
       timeline({track("1", 0, {clip("b", 90, 8)}), track("2", 0, {clip("c", 102, 30)}),
                 track("3", 0, {clip("a", 98, 40)})}),
       "",
       "",
       100,
       0,
       5,
       {98, 98, true}},
      // Out of order and overlapping clips are candidates like any other.
      {"clips out of order",
       timeline({track("1", 0, {clip("late", 300, 10), clip("early", 5, 100)})}),
       "",
       "",
       103,
       0,
       3,
       {105, 105, true}},
  };
  for (const IndexSnapCase& c : cases) {
    const TimelineIndex index(c.timeline);
    ui::SnapResult expected = c.expected;
    if (!expected.snapped) expected = {c.start, c.start, false};
    EXPECT_EQ(snap_frame(index, c.track_id, c.clip_id, c.start, c.length, c.threshold, 9999),
              expected)
        << c.name;
  }
}

// The quick answers for tracks in order, and the full pass they fall back
// to, give the same trim room and magnet slot.
TEST(TimelineIndexTrack, RoomAndMagnetSlotAsFromEveryClip) {
  const std::vector<ui::TrackRow> tracks = {
      track("in order", 0,
            {clip("a", 0, 100), clip("m", 100, 100), clip("c", 250, 50), clip("z", 400, 1)}),
      track("gaps", 0, {clip("a", 10, 20), clip("m", 60, 30), clip("c", 200, 40)}),
      track("overlapping", 0, {clip("a", 0, 100), clip("m", 50, 100), clip("c", 120, 10)}),
      track("out of order", 0, {clip("c", 300, 10), clip("m", 100, 50), clip("a", 0, 20)}),
      track("one frame and none", 0, {clip("a", 0, 0), clip("m", 0, 10), clip("c", 10, 0)}),
      track("the id twice", 0, {clip("m", 0, 10), clip("a", 20, 10), clip("m", 40, 10)}),
      track("alone", 0, {clip("m", 70, 10)}),
      track("empty", 0, {}),
  };
  for (const ui::TrackRow& t : tracks) {
    const ui::TimelineView tl = timeline({track("before", 1, {clip("o", 0, 5)}), t});
    const TimelineIndex index(tl);
    for (const char* id : {"a", "m", "c", "z", "none"}) {
      const ClipRoom room = clip_room(index, 1, id);
      const ClipRoom want = clip_room(t, id);
      EXPECT_EQ(room.found, want.found) << t.id << " " << id;
      EXPECT_EQ(room.left_limit, want.left_limit) << t.id << " " << id;
      EXPECT_EQ(room.right_limit, want.right_limit) << t.id << " " << id;
    }
    for (const std::optional<std::string_view> moving :
         {std::optional<std::string_view>("m"), std::optional<std::string_view>("a"),
          std::optional<std::string_view>()}) {
      for (const std::int32_t proposed : {-5, 0, 40, 49, 50, 99, 100, 130, 180, 260, 500}) {
        const MagnetSlot slot = magnet_slot(index, 1, moving, proposed);
        const MagnetSlot want = magnet_slot(t, moving, proposed);
        const std::string at =
            t.id + " " + std::string(moving.value_or("-")) + " " + std::to_string(proposed);
        EXPECT_EQ(slot.insert_at, want.insert_at) << at;
        EXPECT_EQ(slot.start, want.start) << at;
        EXPECT_EQ(slot.unchanged, want.unchanged) << at;
      }
    }
  }
}

// A marquee, a free range and a drop over a track whose clips are out of
// order find every clip they touch.
TEST(TimelineIndexTrack, TracksOutOfOrderAreSearchedWhole) {
  const auto tl =
      timeline({track("1", 0, {clip("late", 300, 50), clip("long", 0, 500), clip("mid", 100, 10)}),
                track("2", 0, {clip("b", 0, 10), clip("c", 10, 10), clip("d", 40, 10)})});
  const TimelineIndex index(tl);
  EXPECT_EQ(marquee_selection(index, 320, 330, 0.2f, 0.8f, false).clips,
            (std::vector<std::string>{"long", "late"}));
  EXPECT_EQ(marquee_selection(index, 15, 45, 1.2f, 1.8f, false).clips,
            (std::vector<std::string>{"c", "d"}));
  EXPECT_FALSE(range_is_free(index, 0, 400, 10, std::nullopt));
  EXPECT_TRUE(range_is_free(index, 1, 20, 20, std::nullopt));
  EXPECT_FALSE(range_is_free(index, 1, 20, 21, std::nullopt));
  EXPECT_FALSE(range_is_free(index, 1, 5, 10, std::string_view("b")));
  // A drop of 15 frames at 12 on the second track lands after "c", at 20.
  const ui::DropPlacement drop = snap_drop_position(index, 0, 15, 12, 1, 9999, 0, false);
  EXPECT_EQ(drop.start, 20);
  EXPECT_EQ(drop.track_id, "2");
}

// A group's snapping leaves out every selected clip and keeps the order of
// the tries: the anchor's start before its end, earlier clips first.
TEST(TimelineIndexGroup, SnapsAgainstTheClipsThatStay) {
  const auto tl =
      timeline({track("1", 0, {clip("s1", 100, 20), clip("s2", 125, 20), clip("o", 160, 10)}),
                track("2", 0, {clip("p", 0, 98)})});
  const TimelineIndex index(tl);
  const std::vector<std::string> selection = {"s1", "s2"};
  // Moved by 3: s1 spans 103-123; s2's start (125) is selected and does not
  // count; p's end (98) is 5 away from the start, o's start (160) far.
  const ui::GroupPlacement moved = snap_group_position(index, selection, "1", "s1", 3, 0, 9999, 5);
  ASSERT_TRUE(moved.valid);
  EXPECT_TRUE(moved.snapped);
  EXPECT_EQ(moved.snap_frame, 98);
  EXPECT_EQ(moved.delta, -2);
  // Moved by 16, s2 (141-161) would run into o: o is in its way though it
  // is in no selected clip's row but its own.
  const ui::GroupPlacement far = snap_group_position(index, selection, "1", "s1", 16, 0, 9999, 2);
  EXPECT_FALSE(far.valid);
}


// Everything the index answers, as text, for comparing two indexes of one
// timeline.
std::string answers(const TimelineIndex& index) {
  std::string out;
  const auto add = [&out](auto... parts) {
    ((out += std::to_string(parts), out += ' '), ...);
    out += '\n';
  };
  std::set<std::string> ids, links;
  for (std::uint32_t i = 0; i < index.span_count(); ++i) {
    const ClipSpan& s = index.span(i);
    out += s.track_id + " " + s.clip_id + " " + s.link + " ";
    add(s.track_index, s.start, s.duration, s.kind, int{s.locked}, int{s.color[0]});
    ids.insert(s.clip_id);
    if (!s.link.empty()) links.insert(s.link);
  }
  for (const std::string& id : ids) {
    for (const std::uint32_t i : index.spans_of(id)) add(i);
    add(index.first(id) != nullptr ? index.first(id)->start : -1);
  }
  for (const std::string& link : links)
    for (const std::uint32_t i : index.linked(link)) add(i);
  const std::vector<std::uint32_t> skip{0, 3};
  const auto in_skip = [&skip](std::uint32_t span) { return std::ranges::binary_search(skip, span); };
  for (std::int32_t at = -5; at < 330; at += 7) {
    const ui::SnapResult snap = index.snap(skip, at, 10, 6, 77);
    add(snap.frame, snap.start, int{snap.snapped});
    if (const auto edge = index.snap_edges(in_skip, at, at + 10, 6, 77))
      add(edge->candidate, edge->shift, int{edge->second});
  }
  for (std::size_t r = 0; r < index.timeline().tracks.size(); ++r) {
    add(index.row_begin(r), int{index.in_order(r)}, index.row_of(index.timeline().tracks[r].id).value_or(-1));
    for (std::int64_t from = -10; from < 330; from += 25) {
      index.for_each_near(r, from, from + 30, [&](std::uint32_t i) { add(i); });
      add(index.first_ending_after(r, from).value_or(99999));
    }
  }
  add(index.main_row().value_or(-1));
  return out;
}

// The index of a timeline after an edit, made from the index before it with
// the rows the edit left alone, answers as an index built whole.
TEST(TimelineIndexEdit, TheRowsAnEditLeftAreTakenAndTheAnswersAreAnIndexBuiltWhole) {
  const auto before = timeline({
      track("v", 0, {beats_at(clip("a", 0, 60, "1"), {20, 40}), clip("b", 60, 60, "2"), clip("c", 150, 30)}),
      track("t", 2, {clip("x", 10, 50), clip("y", 100, 20)}),
      track("s", 1, {clip("m", 0, 60, "1"), clip("n", 60, 60, "2"), clip("o", 200, 100)}),
  });
  struct Case {
    const char* name;
    std::function<void(ui::TimelineView&)> edit;
    std::vector<bool> unchanged;
  };
  const std::vector<Case> cases{
      {"a split",
       [](ui::TimelineView& t) {
         t.tracks[0].clips[1].duration = 25;
         t.tracks[0].clips.insert(t.tracks[0].clips.begin() + 2, clip("b2", 85, 35, "2"));
       },
       {false, true, true}},
      {"a delete", [](ui::TimelineView& t) { t.tracks[2].clips.erase(t.tracks[2].clips.begin() + 1); },
       {true, true, false}},
      {"a move along the track", [](ui::TimelineView& t) { t.tracks[1].clips[1].start = 250; }, {true, false, true}},
      {"a move to another track",
       [](ui::TimelineView& t) {
         t.tracks[1].clips.push_back(t.tracks[0].clips[2]);
         t.tracks[0].clips.pop_back();
       },
       {false, false, true}},
      {"an unlink and new beats",
       [](ui::TimelineView& t) {
         t.tracks[0].clips[0].link.clear();
         t.tracks[2].clips[2].beats = {210, 220};
       },
       {false, true, false}},
      {"a locked track", [](ui::TimelineView& t) { t.tracks[1].locked = true; }, {true, false, true}},
      {"a track added at the end", [](ui::TimelineView& t) { t.tracks.push_back(track("w", 0, {clip("z", 5, 5)})); },
       {true, true, true, false}},
      {"a track removed", [](ui::TimelineView& t) { t.tracks.erase(t.tracks.begin() + 1); }, {true, false, false}},
  };
  for (const Case& c : cases) {
    const TimelineIndex earlier(before);
    (void)answers(earlier);  // its rows' lookups built, as a drag before the edit builds them
    ui::TimelineView after = before;
    c.edit(after);
    const TimelineIndex taken(after, earlier, c.unchanged);
    const TimelineIndex whole(after);
    EXPECT_EQ(answers(taken), answers(whole)) << c.name;
    for (std::size_t r = 0; r < after.tracks.size(); ++r) {
      if (c.unchanged[r] && taken.row_begin(r) < taken.row_begin(r + 1)) {
        EXPECT_EQ(&taken.span(taken.row_begin(r)), &earlier.span(earlier.row_begin(r))) << c.name << " row " << r;
      }
    }
  }
}

}  // namespace
}  // namespace tarvane::shell
