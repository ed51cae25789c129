// The words a clip plays, at the timeline frames where they are heard: a
// clip that starts into its file, one played at twice the speed, one played
// backwards, and the cache that keeps them while clip and transcript stay.

#include <gtest/gtest.h>

#include "globals/played_words.hpp"

namespace tarvane::globals {
namespace {

using models::Rational;
using models::RationalTime;

constexpr Rational kFps{24, 1};

// A clip of `frames` frames at timeline frame `at`, showing its 24 fps file
// from source frame `from`.
models::Clip clip_of(std::int64_t at, std::int64_t frames, std::int64_t from) {
  models::Clip clip;
  clip.id = models::ClipId{5};
  clip.timeline = {RationalTime{at, kFps}, RationalTime{frames, kFps}};
  clip.content = models::ClipSource::Media{models::MediaId{1}, {RationalTime{from, kFps}, RationalTime{frames, kFps}}};
  return clip;
}

// Words 1 s apart, half a second each: "w0" at 0-0.5 s, "w1" at 1-1.5 s, …
models::Transcript words(int count) {
  models::Transcript t;
  for (int i = 0; i < count; ++i)
    t.words.push_back({"w" + std::to_string(i), i * 1'000'000LL, i * 1'000'000LL + 500'000});
  return t;
}

using Flat = std::vector<std::tuple<std::string, std::int64_t, std::int64_t>>;

Flat flat(const std::vector<PlayedWord>& played) {
  Flat out;
  for (const PlayedWord& w : played) out.emplace_back(w.text.toStdString(), w.start, w.end);
  return out;
}

TEST(PlayedWords, ACutClipPlaysOnlyTheWordsOfItsPartAtTimelineFrames) {
  // Source 1.25 s to 3.25 s, placed at frame 100: the second half of "w1"
  // (1.25-1.5 s) and all of "w2"; "w3" starts at its last frame's end.
  const auto played = words_played(clip_of(100, 48, 30), words(6));
  EXPECT_EQ(flat(played), (decltype(flat(played)){{"w1", 100, 106}, {"w2", 118, 130}, {"w3", 142, 148}}));
}

TEST(PlayedWords, SpeedAndReverseMoveTheWords) {
  models::Clip fast = clip_of(0, 48, 0);
  fast.speed = Rational{2, 1};
  fast.content.media()->source.duration = RationalTime{96, kFps};
  EXPECT_EQ(flat(words_played(fast, words(4))),
            (decltype(flat(words_played(fast, words(4)))){{"w0", 0, 6}, {"w1", 12, 18}, {"w2", 24, 30}, {"w3", 36, 42}}));
  models::Clip back = clip_of(0, 48, 0);
  back.reversed = true;
  // Played backwards from 2 s: "w1" (1-1.5 s) is heard first, then "w0".
  EXPECT_EQ(flat(words_played(back, words(2))), (Flat{{"w1", 12, 24}, {"w0", 36, 48}}));
}

}  // namespace
}  // namespace tarvane::globals
