/*
 * Checks the path from a frame or tick number to the keyframe a seek starts from: converting ticks
 * to stream timestamps, finding the keyframe at or before one, building the index from a file, and
 * caching it by path. The first two use hand-made indexes, while the others read media fixtures.
 * The cache test changes one file in place, so its steps depend on their order.
 */
#include "tarvane/decoder/video/keyframe_index.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <thread>

#include "tarvane/support/log.hpp"
#include "video/video_media.hpp"

using namespace tarvane::decoder;
using namespace tarvane::decoder::video;
using namespace tarvane::decoder::video::testing;

TEST(TicksToStreamTs, Table) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    Rational time_base;
    std::int64_t start;
    std::int64_t ticks;
    std::int32_t num, den;
    std::int64_t expected;
  };
  // The expected value is start + ticks * den * time_base.den / (num * time_base.num), cut toward
  // zero. Tick 7 at 25/1 in 1/12800 gives 7 * 12800 / 25 = 3584. Where a rate or time base part is
  // not positive, the result is the start itself, as the last row shows with 900000.
  const Case cases[] = {
      {{1, 90000}, 0, 1, 1000, 1, 90},
      {{1, 24}, 0, 41, 1000, 1, 0},  // truncation
      {{1, 24}, 0, 42, 1000, 1, 1},
      {{1, 12800}, 0, 7, 25, 1, 3584},
      {{1, 90000}, 0, -1, 1000, 1, -90},
      {{1001, 30000}, 0, 30, 30000, 1001, 30},
      {{1, 90000}, 0, kMax, 1, 1, kMax},  // saturates
      {{1, 90000}, 0, kMin, 1, 1, kMin},
      {{1, 90000}, 0, 5, 0, 1, 0},  // a non-positive rate or time base part
      {{1, 90000}, 0, 5, 25, -1, 0},
      {{0, 90000}, 0, 5, 25, 1, 0},
      {{1, -90000}, 0, 5, 25, 1, 0},
      // Tick 0 of a stream that starts at 10 s is its first timestamp.
      {{1, 90000}, 900000, 0, 25, 1, 900000},
      {{1, 90000}, 900000, 25, 25, 1, 990000},
      {{1, 90000}, 900000, 5, 0, 1, 900000},
  };
  for (const Case& c : cases) {
    const KeyframeIndex index{{0}, c.time_base, c.start};
    EXPECT_EQ(index.ticks_to_stream_ts(c.ticks, c.num, c.den), c.expected)
        << c.ticks << " at " << c.num << "/" << c.den;
    // The free function must agree with the method on every row.
    EXPECT_EQ(ticks_to_stream_ts(index, c.ticks, c.num, c.den), c.expected);
  }
}

// Before the first keyframe there is no answer, an exact match counts, and past the last one the
// last is returned.
TEST(KeyframeIndex, LastKeyframeAtOrBefore) {
  const KeyframeIndex index{{10, 20, 30}, {1, 1}, 0};
  EXPECT_EQ(index.keyframe_at_or_before(9), std::nullopt);
  EXPECT_EQ(index.keyframe_at_or_before(10), 10);
  EXPECT_EQ(index.keyframe_at_or_before(29), 20);
  EXPECT_EQ(index.keyframe_at_or_before(1000), 30);
}

TEST(BuildKeyframeIndex, ListsEveryKeyframeOnce) {
  // Has to exist before the index is built, or the message checked at the end would go uncaptured.
  tarvane::support::LogCapture log;
  auto index = build_keyframe_index(media("grey.mp4"));
  ASSERT_TRUE(index.has_value()) << index.error().message();
  ASSERT_GT(index->time_base.den, 0);
  // One keyframe every 12 frames at 25 fps, in the stream's time base.
  std::vector<std::int64_t> expected;
  // A frame starts at frame / 25 s, so in a 1/12800 time base frame 12 is at 12 * 12800 / 25 =
  // 6144. Comparing whole vectors also catches a wrong order, a gap or a duplicate.
  for (int frame = 0; frame < kGreyFrames; frame += kGreyGop) {
    expected.push_back(frame * static_cast<std::int64_t>(index->time_base.den) /
                       (25 * index->time_base.num));
  }
  EXPECT_EQ(index->keyframes, expected);
  EXPECT_TRUE(
      log.contains("built keyframe index count=5", "tarvane_decoder::video::keyframe_indexer"));
}

TEST(BuildKeyframeIndex, Refusals) {
  // The sound file opens but has no video, while the empty and noise files already fail at
  // opening. Byte 0xFF never occurs in UTF-8, and that name must be reported as a bad path, not as
  // a failed open.
  const std::pair<const char*, std::string> cases[] = {
      {"tone.wav", "unsupported: no video stream found"},
      {"empty.mp4", "failed to open media"},
      {"noise.mp4", "failed to open media"},
      {"bad\xff.mp4", "unsupported: path is not valid UTF-8"},
  };
  for (const auto& [name, text] : cases) {
    auto index = build_keyframe_index(media(name));
    ASSERT_FALSE(index.has_value()) << name;
    EXPECT_EQ(index.error().message(), text) << name;
  }
}

TEST(KeyframeIndexCache, ReplacedFileIsIndexedAgain) {
  const auto path = media_dir() / "relinked.mp4";
  // Overwriting matters here: a failed ASSERT returns before the removal below, and the file left
  // behind would make a plain copy throw on the next run.
  std::filesystem::copy_file(media("ten.mp4"), path,
                             std::filesystem::copy_options::overwrite_existing);
  KeyframeIndexCache cache;
  auto first = cache.get(path);
  ASSERT_TRUE(first.has_value()) << first.error().message();
  EXPECT_EQ((*first)->keyframes.size(), 10u);
  auto again = cache.get(path);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(first->get(), again->get());  // shared, not rebuilt

  // The same path now holds another file (a relink to a new file of that name).
  std::filesystem::copy_file(media("grey.mp4"), path,
                             std::filesystem::copy_options::overwrite_existing);
  // Moves the write time clearly past the first copy's, even if both copies fall within one step
  // of the file system's clock.
  std::filesystem::last_write_time(
      path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  auto replaced = cache.get(path);
  ASSERT_TRUE(replaced.has_value());
  EXPECT_NE(replaced->get(), first->get());
  // The two fixtures differ in keyframe count, 10 against 5, which shows whose content was
  // indexed.
  EXPECT_EQ((*replaced)->keyframes.size(), 5u);

  // With the file gone, the index built a moment ago must not be handed out; the call has to
  // report a failed open.
  std::filesystem::remove(path);
  auto gone = cache.get(path);
  ASSERT_FALSE(gone.has_value());
  EXPECT_EQ(gone.error().kind, DecoderError::Kind::Open);
}
