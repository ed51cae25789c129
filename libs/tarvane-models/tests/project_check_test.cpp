/*
 * Builds a small valid project for each table row, applies the row's change and checks what
 * check_project_values answers: acceptance, or one exact refusal. The project is made through the
 * model's own calls first; spoil then writes straight into its fields, so the bad value is there
 * only when the check runs. Ids are known only after the build, so the refusals carry marks such
 * as {c} that the loop fills in before comparing. Rows that expect acceptance sit among the
 * refusals and show what the check lets through.
 */
#include "tarvane/models/project_check.hpp"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

// A consistent project (a video clip and a title) with one value made impossible.
struct Case {
  const char* name;
  std::function<void(Project&, ClipId media_clip, ClipId title)> spoil;
  // May hold the marks {m} (the fixture's media), {c} (the media clip), {t} (the title) and {x}
  // (the text track); the loop puts the ids in their place.
  std::string refusal;  // empty: the project opens
};

TEST(ProjectCheck, AProjectIsRefusedForTheFirstValueTheModelCannotHold) {
  const Case cases[] = {
      {"consistent", [](Project&, ClipId, ClipId) {}, ""},
      {"a speed of 0/0 plays at 1/1",
       [](Project& p, ClipId c, ClipId) {
         p.clip_mut(c)->speed = {0, 0};
       },
       ""},
      {"a source longer than its file ends with the file",
       [](Project& p, ClipId c, ClipId) {
         p.clip_mut(c)->content.media()->source.duration.value = 99999;
       },
       ""},
      {"timeline rate",
       [](Project& p, ClipId, ClipId) {
         p.timeline.frame_rate = {30, 0};
       },
       "the timeline's frame rate 30/0 is not a frame rate"},
      {"media rate",
       [](Project& p, ClipId, ClipId) {
         // The refusal is expected to name f.media, so the pool's first entry has to be that
         // media; another media placed ahead of it would break this row and the next.
         p.media_pool.begin()->second.frame_rate = {0, 1};
       },
       "media {m} has the frame rate 0/1, which is not a frame rate"},
      {"media duration",
       [](Project& p, ClipId, ClipId) { p.media_pool.begin()->second.duration.value = -1; },
       "media {m} has a negative duration"},
      {"negative clip duration",
       [](Project& p, ClipId c, ClipId) { p.clip_mut(c)->timeline.duration.value = -15; },
       "clip {c} has a negative duration"},
      {"zero title duration",
       [](Project& p, ClipId, ClipId t) { p.clip_mut(t)->timeline.duration.value = 0; },
       "clip {t} has a duration of 0"},
      {"negative start",
       [](Project& p, ClipId c, ClipId) { p.clip_mut(c)->timeline.start.value = -4; },
       "clip {c} starts at -4, before the start of the timeline"},
      {"placement rate",
       [](Project& p, ClipId c, ClipId) {
         p.clip_mut(c)->timeline.start.rate = {25, 1};
       },
       "clip {c} is placed at the rate 25/1, not at the timeline's 24/1"},
      {"placed length's rate",
       [](Project& p, ClipId c, ClipId) {
         p.clip_mut(c)->timeline.duration.rate = {0, 1};
       },
       "clip {c} lasts at the rate 0/1, not at the timeline's 24/1"},
      {"title length's rate",
       [](Project& p, ClipId, ClipId t) {
         p.clip_mut(t)->timeline.duration.rate = {25, 1};
       },
       "clip {t} lasts at the rate 25/1, not at the timeline's 24/1"},
      {"unknown media",
       [](Project& p, ClipId c, ClipId) { p.clip_mut(c)->content.media()->media = MediaId{99}; },
       "clip {c} uses media 99, which the project does not hold"},
      {"source rate",
       [](Project& p, ClipId c, ClipId) {
         // The length keeps 24/1 and so no longer matches the start either, yet the expected
         // refusal is about the start: its own rate is judged before the two are compared.
         p.clip_mut(c)->content.media()->source.start.rate = {24, 0};
       },
       "clip {c} counts its source at the rate 24/0, which is not a frame rate"},
      {"source length's rate",
       [](Project& p, ClipId c, ClipId) {
         p.clip_mut(c)->content.media()->source.duration.rate = {0, 1};
       },
       "clip {c} counts its source's length at the rate 0/1, not at its start's 24/1"},
      {"source start",
       [](Project& p, ClipId c, ClipId) {
         p.clip_mut(c)->content.media()->source.start.value = -3;
       },
       "clip {c} starts 3 frames before the start of its media"},
      {"a start at the latest tick an edit reaches",
       [](Project& p, ClipId c, ClipId) {
         // The limit is inclusive: 2^53 = 9007199254740992 itself still opens.
         p.clip_mut(c)->timeline.start.value = std::int64_t{1} << 53;
       },
       ""},
      {"a start past it",
       [](Project& p, ClipId c, ClipId) {
         // This lies 807 below the largest std::int64_t, so the start plus the clip's 48 ticks
         // still fits; the row meets the limit, not an overflow.
         p.clip_mut(c)->timeline.start.value = 9'223'372'036'854'775'000;
       },
       "clip {c} starts at 9223372036854775000, past the latest tick an edit reaches "
       "(9007199254740992)"},
      {"a length past it",
       [](Project& p, ClipId, ClipId t) {
         // The parentheses are needed: + binds tighter than <<, so without them the shift would be
         // by 54.
         p.clip_mut(t)->timeline.duration.value = (std::int64_t{1} << 53) + 1;
       },
       "clip {t} lasts 9007199254740993 ticks, longer than an edit makes a clip "
       "(9007199254740992)"},
      {"one clip id in two tracks",
       [](Project& p, ClipId c, ClipId t) {
         // A map cannot hold one key twice, so the copy goes in under the key 999 and repeats the
         // media clip's id only in its own id field. Starting at 500 keeps it clear of the title
         // at 0-24, so no overlap comes into play.
         Clip copy = *p.clip(t);
         copy.id = c;
         copy.timeline.start.value = 500;
         p.timeline.tracks.at(*p.timeline.track_of_clip(t)).clips.insert_or_assign(ClipId{999}, copy);
       },
       "clip id {c} is used twice"},
      {"one track id in two entries",
       [](Project& p, ClipId, ClipId t) {
         const TrackId text = *p.timeline.track_of_clip(t);
         // Only the id inside the entry changes, its key stays. The first entry must not be the
         // text track itself, or nothing would be spoiled.
         p.timeline.tracks.begin()->second.id = text;
       },
       "track id {x} is used twice"},
      {"main lane on a text track",
       [](Project& p, ClipId, ClipId t) { p.timeline.main_track = p.timeline.track_of_clip(t); },
       "the timeline's main lane, track {x}, is not a video track of the timeline"},
      {"main lane on no track",
       [](Project& p, ClipId, ClipId) { p.timeline.main_track = TrackId{4444}; },
       "the timeline's main lane, track 4444, is not a video track of the timeline"},
  };
  for (const Case& c : cases) {
    // A new fixture for each row, since spoil leaves the project damaged.
    Fixture f;
    const ClipId media_clip = f.add(f.video, 0, 48, 10);
    const TrackId text = f.add_track(TrackKind::Text);
    auto title = f.project.add_generated(text, Generator{Generator::Text{}}, range24(0, 24));
    ASSERT_TRUE(title) << title.error().message();
    c.spoil(f.project, media_clip, *title);
    std::string expected = c.refusal;
    for (const auto& [mark, id] : {std::pair{"{m}", f.media.value}, std::pair{"{c}", media_clip.value},
                                   std::pair{"{t}", title->value}, std::pair{"{x}", text.value}}) {
      // The 3 is the length of a mark. With a media clip of id 7, "clip {c} has a negative
      // duration" becomes "clip 7 has a negative duration". Only the first occurrence of each mark
      // is replaced, so a refusal can use a mark once.
      if (const auto at = expected.find(mark); at != std::string::npos) expected.replace(at, 3, std::to_string(id));
    }
    const auto checked = check_project_values(f.project);
    if (expected.empty()) {
      // The streamed text is evaluated only if the expectation fails, so error() is not called on
      // a success.
      EXPECT_TRUE(checked) << c.name << ": " << checked.error().message();
      continue;
    }
    ASSERT_FALSE(checked) << c.name;
    EXPECT_EQ(checked.error(), ModelError::invalid_project_file(expected)) << c.name;
    EXPECT_EQ(checked.error().message(), "invalid project file: " + expected) << c.name;
  }
}

}  // namespace
}  // namespace tarvane::models
