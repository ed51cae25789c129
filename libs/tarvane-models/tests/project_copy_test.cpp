// Copies of a project share their tracks' clips until one copy changes them;
// a change of one copy never shows in another.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace tarvane::models::test {
namespace {

// Every clip and index entry as text, read value by value (equality of two
// projects may take a shared store for equal without looking).
std::vector<std::string> contents(const Project& p) {
  std::vector<std::string> out;
  for (TrackId tid : p.timeline.order) {
    // Used without a null check, so each id in the timeline's order must name a track, also after
    // an edit that removes one.
    const Track* t = p.timeline.track(tid);
    for (const auto& [id, c] : t->clips) {
      const auto* media = c.content.media();
      out.push_back(
          fmt::format("track {} clip {} at {}+{} source {} volume {} link {}", tid.value, id.value,
                      c.timeline.start.value, c.timeline.duration.value,
                      media != nullptr ? media->source.start.value : -1,
                      c.volume.keyframes() == nullptr ? std::get<0>(c.volume.data) : -1.0f,
                      c.link.value_or(0)));
    }
  }
  // The index is listed apart from the tracks, so a shared index changed through one copy shows up
  // even where the clips still read the same.
  for (const auto& [id, track] : p.timeline.clip_index)
    out.push_back(fmt::format("index {} {}", id.value, track.value));
  return out;
}

TEST(ProjectCopy, AnEditOfOneCopyLeavesTheOtherAsItWas) {
  struct Case {
    const char* name;
    // Tells whether the edit went as the row wants; for the refused move that means true when
    // move_clip fails. It must act on the Project passed in, as the fixture's own project may be
    // the one to be kept.
    std::function<bool(Fixture&, Project&, const std::vector<ClipId>&)> edit;
  };
  const std::vector<Case> cases = {
      {"split", [](Fixture&, Project& p,
                   const auto& c) { return p.split_clip(c[1], at24(30)).has_value(); }},
      {"move on its track",
       [](Fixture&, Project& p, const auto& c) {
         return p.move_clip(c[3], p.timeline.track_of_clip(c[3]).value(), at24(200)).has_value();
       }},
      {"move to the other track",
       [](Fixture& f, Project& p, const auto& c) {
         return p.move_clip(c[0], f.audio, at24(300)).has_value();
       }},
      {"trim", [](Fixture&, Project& p,
                  const auto& c) { return p.trim_clip(c[2], range24(40, 10)).has_value(); }},
      {"ripple delete",
       [](Fixture&, Project& p, const auto& c) { return p.ripple_delete(c[1]).has_value(); }},
      {"shift", [](Fixture& f, Project& p,
                   const auto&) { return p.shift_clips(f.video, at24(20), at24(5)).has_value(); }},
      {"remove",
       [](Fixture&, Project& p, const auto& c) { return p.remove_clip(c[2]).has_value(); }},
      {"volume",
       [](Fixture&, Project& p, const auto& c) {
         return p.set_clip_audio(c[4], 0.5f, at24(0), at24(0)).has_value();
       }},
      {"a refused move",
       [](Fixture&, Project& p, const auto& c) {
         // Clip 0 is 20 long and would cover 25-45, over the clips at 20-40 and 40-60. The row
         // shows that an edit given up leaves no trace in the other copy.
         return !p.move_clip(c[0], p.timeline.track_of_clip(c[0]).value(), at24(25)).has_value();
       }},
      {"remove the track",
       [](Fixture& f, Project& p, const auto&) {
         return p.timeline.remove_track(f.video).has_value();
       }},
  };
  for (const Case& test : cases) {
    // Both directions are run because sharing has no owner: writing through the original must
    // spare the copy just as the reverse must.
    for (const bool edit_the_copy : {true, false}) {
      SCOPED_TRACE(fmt::format("{}, {}", test.name,
                               edit_the_copy ? "the copy edited" : "the original edited"));
      Fixture f;
      // Video: 0-20, 20-40, 40-60, 100-120; audio: 0-20.
      const std::vector<ClipId> clips = {f.add(f.video, 0, 20, 0), f.add(f.video, 0, 20, 20),
                                         f.add(f.video, 0, 20, 40), f.add(f.video, 0, 20, 100),
                                         f.add(f.audio, 0, 20, 0)};
      const Project copy = f.project;
      Project edited = f.project;
      const Project& kept = edit_the_copy ? f.project : copy;
      Project& changed = edit_the_copy ? edited : f.project;
      // Taken as text before the edit, so it shares nothing with either project. Both hold the
      // same contents at this point, which lets it serve below as the earlier state of the changed
      // one too.
      const std::vector<std::string> before = contents(kept);
      ASSERT_TRUE(test.edit(f, changed, clips));
      EXPECT_EQ(contents(kept), before);
      // The edit itself took, in the copy edited.
      if (std::string(test.name) != "a refused move") {
        EXPECT_NE(contents(changed), before);
      }
    }
  }
}

TEST(ProjectCopy, AnEditCopiesOnlyTheClipsItChanges) {
  Fixture f;
  const ClipId a = f.add(f.video, 0, 20, 0);
  const ClipId b = f.add(f.video, 0, 20, 20);
  const ClipId sound = f.add(f.audio, 0, 20, 0);
  // Copied after the three clips are in and before the trim, so all of them start out shared.
  const Project copy = f.project;
  ASSERT_TRUE(f.project.trim_clip(a, range24(0, 10)).has_value());
  const SharedItemsMap<ClipId, Clip>& video = f.project.timeline.track(f.video)->clips;
  // Sharing ends clip by clip, not track by track: the trimmed clip is separate, while its
  // neighbour on the same track is still one object in both projects.
  EXPECT_FALSE(video.shares_item_with(copy.timeline.track(f.video)->clips, a));
  EXPECT_TRUE(video.shares_item_with(copy.timeline.track(f.video)->clips, b));
  EXPECT_TRUE(f.project.timeline.track(f.audio)->clips.shares_item_with(
      copy.timeline.track(f.audio)->clips, sound));
  EXPECT_EQ(copy.clip(a)->timeline.duration.value, 20);
  EXPECT_EQ(f.project.clip(a)->timeline.duration.value, 10);
}

TEST(ProjectCopy, AValueHeldOutsideTheProjectIsNeverChangedInPlace) {
  Fixture f;
  const ClipId a = f.add(f.video, 0, 20, 0);
  // Adds an owner outside the project; the next checks show it is the very object the project
  // points to, not a copy.
  const std::shared_ptr<const Clip> held = f.project.timeline.track(f.video)->clips.share(a);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held.get(), f.project.clip(a));
  // No copy of the project shares the clip now; the held value still keeps
  // the edit from changing it where it lies.
  ASSERT_TRUE(f.project.trim_clip(a, range24(0, 10)).has_value());
  // The addresses can be compared because held keeps the old clip alive, so its memory cannot have
  // been reused for the new one.
  EXPECT_NE(held.get(), f.project.clip(a));
  EXPECT_EQ(held->timeline.duration.value, 20);
  EXPECT_EQ(f.project.clip(a)->timeline.duration.value, 10);
  // An id the track does not hold gives null; a is the only clip here, so a + 1000 is surely
  // absent.
  EXPECT_EQ(f.project.timeline.track(f.video)->clips.share(ClipId{a.value + 1000}), nullptr);
}

}  // namespace
}  // namespace tarvane::models::test
