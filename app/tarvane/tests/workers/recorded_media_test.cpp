// Whether a file found on opening a project still holds what the project
// recorded of it: a shorter take, or one without the pictures or the sound
// the clips use, is another file; the same file read with another rate or
// size (as an earlier version of the editor may have read it) is not.

#include <gtest/gtest.h>

#include "workers/media_file_notices.hpp"

namespace tarvane::workers {
namespace {

struct RecordCase {
  const char* what;
  probe::MediaInfo found;
  bool holds;
};

// 8 s of 1280x720 at 25 fps with sound, as recorded.
models::MediaSource interview() {
  models::MediaSource m;
  m.path = "/footage/interview.mp4";
  m.width = 1280;
  m.height = 720;
  m.frame_rate = {25, 1};
  m.duration = {200, {25, 1}};
  m.has_audio = true;
  return m;
}

probe::MediaInfo video(probe::Rational rate, std::int64_t duration, std::uint32_t width,
                       bool sound) {
  return {.codec = "h264",
          .frame_rate = rate,
          .duration = duration,
          .width = width,
          .height = width * 9 / 16,
          .has_audio = sound};
}

TEST(RecordedMedia, AFileHoldsWhatWasRecordedUnlessItsClipsWouldMissSomething) {
  const RecordCase cases[] = {
      {"the same file", video({25, 1}, 200, 1280, true), true},
      {"read at another rate", video({30000, 1001}, 239, 1280, true), true},
      {"read at another size", video({25, 1}, 200, 1440, true), true},
      {"longer", video({25, 1}, 250, 1280, true), true},
      {"shorter by less than a picture", video({50, 1}, 399, 1280, true), true},
      {"shorter by two pictures", video({25, 1}, 198, 1280, true), false},
      {"half as long", video({25, 1}, 100, 1280, true), false},
      {"without its sound", video({25, 1}, 200, 1280, false), false},
      {"sound alone",
       {.codec = "none", .frame_rate = {1000, 1}, .duration = 8000, .has_audio = true},
       false},
      {"a picture",
       {.codec = "png",
        .frame_rate = {1000, 1},
        .duration = 5000,
        .width = 1280,
        .height = 720,
        .is_image = true},
       false},
  };
  for (const RecordCase& c : cases)
    EXPECT_EQ(holds_what_was_recorded(interview(), c.found), c.holds) << c.what;
}

TEST(RecordedMedia, SoundRecordedAtTheTimelinesRateHoldsItsMilliseconds) {
  models::MediaSource music;
  music.path = "/footage/music.wav";
  music.frame_rate = {24, 1};
  music.duration = {144, {24, 1}};  // 6 s
  music.has_audio = true;
  const probe::MediaInfo same{
      .codec = "none", .frame_rate = {1000, 1}, .duration = 6000, .has_audio = true};
  EXPECT_TRUE(holds_what_was_recorded(music, same));
  probe::MediaInfo cut = same;
  cut.duration = 4000;
  EXPECT_FALSE(holds_what_was_recorded(music, cut));
}

}  // namespace
}  // namespace tarvane::workers
