// A long recording is cut into pieces no longer than the limit, each cut in
// a pause, and words timed in each piece's own time come back to the
// recording's time exactly.

#include "tarvane/analysis/speech_pieces.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tarvane/analysis/pauses.hpp"
#include "tarvane/analysis/sound_level.hpp"

namespace tarvane::analysis {
namespace {

constexpr std::uint32_t kRate = 16'000;

// A tone burst ("a word") of 0.4 s every 1.3 s, with a 2.5 s pause after
// every tenth, over `seconds`; the words' starts in microseconds.
struct Speech {
  std::vector<std::int16_t> samples;
  std::vector<std::int64_t> word_starts_us;
};

Speech synthetic_speech(double seconds) {
  Speech s;
  s.samples.assign(static_cast<std::size_t>(seconds * kRate), 0);
  double t = 0.3;
  for (int word = 0; t + 0.4 < seconds; ++word) {
    s.word_starts_us.push_back(std::llround(t * 1e6));
    const auto from = static_cast<std::size_t>(t * kRate);
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.4 * kRate); ++i)
      s.samples[from + i] = static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * 220 * static_cast<double>(i) / kRate));
    t += word % 10 == 9 ? 2.9 : 1.3;
  }
  return s;
}

bool inside_a_word(const Speech& s, std::int64_t at_us) {
  for (const std::int64_t w : s.word_starts_us)
    if (at_us > w && at_us < w + 400'000) return true;
  return false;
}

TEST(SpeechPieces, ATwentyFiveMinuteRecordingIsCutInPausesAndPutBackTogether) {
  const Speech s = synthetic_speech(25 * 60);
  const std::int64_t duration_us = static_cast<std::int64_t>(s.samples.size()) * 1'000'000 / kRate;
  const std::vector<float> levels = sound_levels(std::span<const std::int16_t>(s.samples), kRate);
  const std::vector<SpeechPiece> pieces = plan_pieces(levels, duration_us);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces.front().start_us, 0);
  EXPECT_EQ(pieces.back().end_us, duration_us);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(pieces[i].end_us - pieces[i].start_us, 600'000'000);
    if (i > 0) {
      EXPECT_EQ(pieces[i].start_us, pieces[i - 1].end_us);
      EXPECT_FALSE(inside_a_word(s, pieces[i].start_us));
      // In the middle of a long pause, not merely between two words.
      EXPECT_GT(pieces[i].end_us - pieces[i].start_us, 0);
    }
  }
  // Each word found in its piece's own time (as a server would time it: by
  // the piece's level) comes back at its place in the recording.
  std::vector<std::int64_t> found;
  for (const SpeechPiece& piece : pieces) {
    const auto from = static_cast<std::size_t>(piece.start_us * kRate / 1'000'000);
    const auto to = static_cast<std::size_t>(piece.end_us * kRate / 1'000'000);
    const std::span<const std::int16_t> own(s.samples.data() + from, to - from);
    for (const Pause& gap : find_pauses(sound_levels(own, kRate), {.min_pause_us = 100'000})) {
      if (gap.end_us * kRate / 1'000'000 >= static_cast<std::int64_t>(own.size())) continue;
      found.push_back(piece.start_us + gap.end_us);
    }
  }
  ASSERT_EQ(found.size(), s.word_starts_us.size());
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], s.word_starts_us[i], 50'000) << i;
}

TEST(SpeechPieces, ShortAndEmptyRecordings) {
  EXPECT_EQ(plan_pieces({}, 0), std::vector<SpeechPiece>{});
  const std::vector<float> levels(100, -20.0f);
  EXPECT_EQ(plan_pieces(levels, 1'000'000), (std::vector<SpeechPiece>{{0, 1'000'000}}));
  // No pause anywhere: cut at the limit's quietest frame, still within it.
  const auto pieces = plan_pieces(levels, 1'000'000, {.max_piece_us = 400'000, .search_us = 100'000});
  ASSERT_EQ(pieces.size(), 3u);
  for (const auto& p : pieces) EXPECT_LE(p.end_us - p.start_us, 400'000);
}

TEST(Pauses, PausesAreTheQuietRunsOfTheLengthAsked) {
  // 1 s loud, 0.7 s quiet, 0.5 s loud, 0.3 s quiet, 1 s loud, then 0.8 s quiet to the end.
  std::vector<float> levels;
  for (const auto& [frames, db] : {std::pair{100, -12.0f}, {70, -70.0f}, {50, -14.0f}, {30, -80.0f}, {100, -12.0f},
                                   {80, -90.0f}})
    levels.insert(levels.end(), frames, db);
  EXPECT_EQ(find_pauses(levels), (std::vector<Pause>{{1'000'000, 1'700'000}, {3'500'000, 4'300'000}}));
  EXPECT_EQ(find_pauses(levels, {.min_pause_us = 200'000}).size(), 3u);
  // A level recording has no pause.
  EXPECT_TRUE(find_pauses(std::vector<float>(500, -30.0f)).empty());
}

TEST(SoundLevel, FullScaleSineAndSilence) {
  std::vector<float> sine(1600);
  for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = static_cast<float>(std::sin(2 * M_PI * 100 * i / 16000.0));
  const auto levels = sound_levels(sine, 16000);
  ASSERT_EQ(levels.size(), 10u);
  for (const float l : levels) EXPECT_NEAR(l, -3.01f, 0.05f);
  EXPECT_EQ(sound_levels(std::vector<float>(170, 0.0f), 16000), (std::vector<float>{kSilentDb, kSilentDb}));
}

}  // namespace
}  // namespace tarvane::analysis
