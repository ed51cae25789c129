#include "tarvane/decoder/video/video_decoder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

extern "C" {
#include <libavutil/cpu.h>
}

#include "tarvane/support/log.hpp"
#include "video/video_media.hpp"

using namespace tarvane::decoder;
using namespace tarvane::decoder::video;
using namespace tarvane::decoder::video::testing;

namespace {

double mean_luma(const VideoFrame& frame) {
  const FramePlane& y = frame.planes.at(0);
  double sum = 0;
  for (std::uint32_t r = 0; r < frame.height; ++r) {
    for (std::uint32_t c = 0; c < frame.width; ++c) {
      sum += y.data[r * static_cast<std::size_t>(y.stride) + c];
    }
  }
  return sum / (static_cast<double>(frame.width) * frame.height);
}

// A plane's shown bytes, without the padding at the end of each row.
std::vector<std::uint8_t> shown_bytes(const VideoFrame& frame, std::size_t plane) {
  const FramePlane& p = frame.planes.at(plane);
  const std::uint32_t width = plane == 0 ? frame.width : (frame.width + 1) / 2;
  const std::uint32_t rows = plane == 0 ? frame.height : (frame.height + 1) / 2;
  std::vector<std::uint8_t> out;
  for (std::uint32_t r = 0; r < rows; ++r) {
    const auto* row = p.data.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(p.stride);
    out.insert(out.end(), row, row + width);
  }
  return out;
}

VideoDecoder open_grey(const std::string& name) {
  auto decoder = VideoDecoder::open(media(name), HwAccel::Software);
  EXPECT_TRUE(decoder.has_value()) << name << ": " << (decoder ? "" : decoder.error().message());
  return std::move(decoder).value();
}

// The frame index shown by the picture decoded at frame `i`'s tick.
int frame_at_tick(VideoDecoder& decoder, int i) {
  auto frame = decoder.decode_at(decoder.ticks_to_stream_ts(i, 25, 1));
  if (!frame) {
    ADD_FAILURE() << "tick " << i << ": " << frame.error().message();
    return -1;
  }
  if (!frame->has_value()) {
    ADD_FAILURE() << "tick " << i << ": no frame";
    return -1;
  }
  return frame_of_luma(mean_luma(**frame));
}

}  // namespace

class FrameExactSeeking : public ::testing::TestWithParam<const char*> {};

TEST_P(FrameExactSeeking, EveryTickGivesItsOwnFrameInAnyOrder) {
  VideoDecoder decoder = open_grey(GetParam());
  EXPECT_EQ(decoder.width(), 64u);
  EXPECT_EQ(decoder.height(), 48u);
  EXPECT_EQ(decoder.native_layout(), FrameLayout::Yuv420p);
  std::vector<int> order(kGreyFrames);
  std::iota(order.begin(), order.end(), 0);
  std::mt19937 random(7);
  std::shuffle(order.begin(), order.end(), random);
  // Repeats and short forward steps exercise the no-seek path as well.
  order.insert(order.end(), {0, 0, 1, 2, 13, 14, 30, 29, 49});
  for (int i : order) {
    EXPECT_EQ(frame_at_tick(decoder, i), i) << GetParam();
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, FrameExactSeeking,
                         ::testing::Values("grey.mp4", "grey.mkv", "grey.mov", "grey.webm",
                                           "grey.ts", "grey10.mov", "grey.avi", "grey.mxf"));

TEST(VideoDecoder, StreamStartingAboveZeroPlaysFromItsFirstFrame) {
  VideoDecoder decoder = open_grey("grey.ts");
  const KeyframeIndex& index = decoder.keyframe_index();
  EXPECT_GE(index.start, 10 * 90000);
  EXPECT_EQ(decoder.ticks_to_stream_ts(0, 25, 1), index.start);
  EXPECT_EQ(frame_at_tick(decoder, 0), 0);
  // A raw stream timestamp before the stream's start is still refused.
  auto early = decoder.decode_at(0);
  ASSERT_FALSE(early.has_value());
  EXPECT_EQ(early.error().message(), "unsupported: target is before the first keyframe");
}

TEST(VideoDecoder, SeeksOnlyWhenItMust) {
  VideoDecoder decoder = open_grey("grey.mp4");
  tarvane::support::LogCapture log;
  EXPECT_EQ(frame_at_tick(decoder, 2), 2);
  EXPECT_TRUE(log.contains("seeked to keyframe"));
  log.clear();
  // Forward inside the same group of pictures: no seek.
  EXPECT_EQ(frame_at_tick(decoder, 5), 5);
  EXPECT_EQ(frame_at_tick(decoder, 11), 11);
  EXPECT_FALSE(log.contains("seeked to keyframe"));
  // On across the next keyframe (frame 12) as playback goes: still no seek.
  EXPECT_EQ(frame_at_tick(decoder, 12), 12);
  EXPECT_EQ(frame_at_tick(decoder, 14), 14);
  EXPECT_FALSE(log.contains("seeked to keyframe"));
  // The same target again, and a target far past the next keyframe, both seek.
  EXPECT_EQ(frame_at_tick(decoder, 14), 14);
  EXPECT_TRUE(log.contains("seeked to keyframe", "tarvane_decoder::video::decoder"));
  log.clear();
  EXPECT_EQ(frame_at_tick(decoder, 30), 30);
  EXPECT_TRUE(log.contains("seeked to keyframe"));
}

TEST(VideoDecoder, ADecoderOpenedAfterAnotherGivesTheSamePicturesAsAFreshOne) {
  struct Case {
    const char* before;
    const char* after;
    bool same_codec;  // the streams are alike, so the codec goes on
  };
  const Case cases[] = {
      {"grey.mp4", "fall.mp4", true},
      {"fall.mp4", "grey.mp4", true},
      {"wide.mp4", "fall.mp4", false},   // another picture size
      {"grey.mkv", "grey.mp4", false},   // another time base
      {"grey.webm", "grey.mp4", false},  // another codec
  };
  // Forward within a group, on across a keyframe, back, a repeat.
  const int ticks[] = {3, 4, 9, 13, 14, 2, 2, 30, 49};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " then " + c.after);
    VideoDecoder before = open_grey(c.before);
    // Stopped in the middle of a group, with pictures in flight in the codec.
    for (int i : {5, 6, 7}) ASSERT_TRUE(before.decode_at(before.ticks_to_stream_ts(i, 25, 1)).has_value());
    tarvane::support::LogCapture log;
    auto after = VideoDecoder::open_after(std::move(before), media(c.after), HwAccel::Software);
    ASSERT_TRUE(after.has_value()) << after.error().message();
    EXPECT_EQ(log.contains("decoding on the previous file's codec"), c.same_codec);
    VideoDecoder fresh = open_grey(c.after);
    for (int i : ticks) {
      auto got = after->decode_at(after->ticks_to_stream_ts(i, 25, 1));
      auto want = fresh.decode_at(fresh.ticks_to_stream_ts(i, 25, 1));
      ASSERT_TRUE(got.has_value() && got->has_value()) << "tick " << i;
      ASSERT_TRUE(want.has_value() && want->has_value()) << "tick " << i;
      EXPECT_EQ((*got)->pts, (*want)->pts) << "tick " << i;
      for (std::size_t plane : {0, 1, 2}) {
        EXPECT_EQ(shown_bytes(**got, plane), shown_bytes(**want, plane)) << "tick " << i << " plane " << plane;
      }
      EXPECT_EQ(after->position(), (*got)->pts);
    }
  }
}

TEST(VideoDecoder, ADecoderToldWhereItsPicturesEndSendsNothingPastThemAndGivesTheSamePictures) {
  struct Case {
    const char* file;
    int rate;
    int first;  // the pictures asked for, in order
    int last;
    bool last_early;  // the last target lies just before the last picture
    int sent;              // packets the decoder must send (-1: fewer than without an end)
  };
  const Case cases[] = {
      {"ten.mp4", 5, 10, 15, false, 6},     // no B-pictures, from a keyframe (every 5th)
      {"ten.mp4", 5, 12, 13, true, 4},      // from inside a group
      {"motion.mp4", 25, 0, 6, false, -1},  // B-pictures
      {"motion.mp4", 25, 12, 21, true, -1},
      {"motion.mp4", 25, 15, 29, false, -1},  // across a keyframe (every 12th)
      {"grey.mp4", 25, 3, 10, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.first) + "-" +
                 std::to_string(c.last));
    // Two frame threads, as an export decodes.
    auto bounded = VideoDecoder::open(media(c.file), HwAccel::Software, nullptr, 2);
    auto plain = VideoDecoder::open(media(c.file), HwAccel::Software, nullptr, 2);
    ASSERT_TRUE(bounded.has_value() && plain.has_value());
    const auto ts = [&](int i) { return plain->ticks_to_stream_ts(i, c.rate, 1); };
    const auto target = [&](int i) { return ts(i) - (i == c.last && c.last_early ? 1 : 0); };
    bounded->set_end(target(c.last));
    const auto same = [&](int i) {
      auto got = bounded->decode_at(target(i));
      auto want = plain->decode_at(target(i));
      ASSERT_TRUE(got.has_value() && got->has_value()) << "picture " << i;
      ASSERT_TRUE(want.has_value() && want->has_value()) << "picture " << i;
      EXPECT_EQ((*got)->pts, (*want)->pts) << "picture " << i;
      for (std::size_t plane : {0, 1, 2}) {
        EXPECT_EQ(shown_bytes(**got, plane), shown_bytes(**want, plane))
            << "picture " << i << " plane " << plane;
      }
    };
    for (int i = c.first; i <= c.last; ++i) same(i);
    if (c.sent >= 0) {
      EXPECT_EQ(bounded->packets_sent(), static_cast<std::uint64_t>(c.sent));
    }
    EXPECT_LT(bounded->packets_sent(), plain->packets_sent());
    // Past the end, on and back: each still gets its own picture.
    for (int i : {c.last + 1, c.last + 2, c.first}) same(i);
  }
}

TEST(VideoDecoder, APlayingDecoderToldWhereItsClipEndsDecodesNothingPastItInTimeOrBehind) {
  // grey.mp4 played to its clip's end (picture `end`) as a 60 fps clip plays
  // on a 24 fps timeline: every 2.5 pictures, the targets ahead told, on the
  // eight frame threads of a 4K decoder in playback, told the end from the
  // first target on. Kept up, it gives the pictures a decoder without an end
  // gives and sends what a two-thread one told the same end sends; behind,
  // each target is answered by a picture at or after it, the last by the end
  // picture itself, without going back to its keyframe for it.
  struct Case {
    int end;
    bool behind;
  };
  const Case cases[] = {{33, false}, {35, false}, {33, true}, {35, true}, {31, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("end " + std::to_string(c.end) + (c.behind ? " behind" : ""));
    std::vector<int> targets;
    for (int i = 13; i < c.end; i += (i % 2 == 1) ? 2 : 3) targets.push_back(i);
    targets.push_back(c.end);
    auto open = [&](int threads, bool told) {
      auto decoder = VideoDecoder::open(media("grey.mp4"), HwAccel::Software, nullptr, threads);
      EXPECT_TRUE(decoder.has_value());
      if (told) decoder->set_end(decoder->ticks_to_stream_ts(c.end, 25, 1));
      decoder->set_behind(c.behind);
      return std::move(decoder).value();
    };
    VideoDecoder told = open(8, true);
    VideoDecoder two = open(2, true);
    VideoDecoder plain = open(8, false);
    const auto ts = [&](int i) { return told.ticks_to_stream_ts(i, 25, 1); };
    // Each decoder's answer to the k-th target, told the targets after it.
    const auto play = [&](VideoDecoder& decoder, std::size_t k) -> std::optional<VideoFrame> {
      std::vector<std::int64_t> ahead;
      for (std::size_t j = k + 1; j < targets.size() && j <= k + 8; ++j) ahead.push_back(ts(targets[j]));
      decoder.set_upcoming(ahead);
      auto frame = decoder.decode_at(ts(targets[k]));
      if (!frame || !frame->has_value()) {
        ADD_FAILURE() << "picture " << targets[k] << ": " << (frame ? "none" : frame.error().message());
        return std::nullopt;
      }
      return std::move(**frame);
    };
    for (std::size_t k = 0; k < targets.size(); ++k) {
      const auto got = play(told, k);
      const auto plain_one = play(plain, k);
      ASSERT_TRUE(play(two, k).has_value());
      ASSERT_TRUE(got.has_value() && plain_one.has_value());
      const int shown = frame_of_luma(mean_luma(*got));
      EXPECT_EQ(ts(shown), got->pts) << "picture " << targets[k];
      if (!c.behind) {
        EXPECT_EQ(got->pts, plain_one->pts) << "picture " << targets[k];
        for (std::size_t plane : {0, 1, 2}) {
          EXPECT_EQ(shown_bytes(*got, plane), shown_bytes(*plain_one, plane))
              << "picture " << targets[k] << " plane " << plane;
        }
      } else {
        EXPECT_GE(shown, targets[k]);
        EXPECT_LE(shown, c.end);
      }
      if (k + 1 == targets.size()) {
        EXPECT_EQ(shown, c.end);
      }
    }
    EXPECT_EQ(told.packets_sent(), two.packets_sent());
    EXPECT_LT(told.packets_sent(), plain.packets_sent());
    // Nothing of the last group sent twice: at most the pictures up to the
    // end and the ones the end picture waits for.
    EXPECT_LE(told.packets_sent(), static_cast<std::uint64_t>(c.end - 12 + 4));
  }
}

TEST(VideoDecoder, ADecoderToldTheTargetsAheadGivesTheSamePicturesAndStillTheRightOnesWhenAskedOthers) {
  struct Case {
    const char* file;
    std::vector<int> steps;  // the pictures between targets, in turn
  };
  const Case cases[] = {
      {"motion.mp4", {2}},           // twice the speed
      {"motion.mp4", {1, 1, 1, 2}},  // 30 pictures a second on a 24 fps timeline
      {"motion.mp4", {3}},
      {"grey.mp4", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " every " + std::to_string(c.steps.front()));
    VideoDecoder told = open_grey(c.file);
    VideoDecoder plain = open_grey(c.file);
    std::vector<int> pictures{1};
    for (std::size_t k = 0; pictures.back() < 40; ++k) pictures.push_back(pictures.back() + c.steps[k % c.steps.size()]);
    const auto ts = [&](int i) { return plain.ticks_to_stream_ts(i, 25, 1); };
    const auto same = [&](int i) {
      auto got = told.decode_at(ts(i));
      auto want = plain.decode_at(ts(i));
      ASSERT_TRUE(got.has_value() && got->has_value()) << "picture " << i;
      ASSERT_TRUE(want.has_value() && want->has_value()) << "picture " << i;
      EXPECT_EQ((*got)->pts, (*want)->pts) << "picture " << i;
      for (std::size_t plane : {0, 1, 2}) {
        EXPECT_EQ(shown_bytes(**got, plane), shown_bytes(**want, plane)) << "picture " << i << " plane " << plane;
      }
    };
    // Played as told: each target with the eight after it.
    for (std::size_t k = 0; k + 8 < pictures.size(); ++k) {
      std::vector<std::int64_t> ahead;
      for (std::size_t j = k + 1; j <= k + 8; ++j) ahead.push_back(ts(pictures[j]));
      told.set_upcoming(ahead);
      same(pictures[k]);
    }
    // Then pictures it was not told of, which it may have left out: the one
    // after the last target, forward by one, a jump within the group, back.
    for (int i : {pictures[pictures.size() - 9] + 1, pictures[pictures.size() - 9] + 2, 42, 5}) same(i);
  }
}

TEST(VideoDecoder, ADecoderBehindAnswersWithTheNextPictureItDecodesAndIsExactAgainOnceItKeepsUp) {
  // grey.mp4: picture N has luma 16 + 4N, B-pictures between its others.
  VideoDecoder decoder = open_grey("grey.mp4");
  const auto ts = [&](int i) { return decoder.ticks_to_stream_ts(i, 25, 1); };
  const auto picture_at = [&](int i) -> std::optional<int> {
    auto frame = decoder.decode_at(ts(i));
    if (!frame || !frame->has_value()) {
      ADD_FAILURE() << "picture " << i << ": " << (frame ? "none" : frame.error().message());
      return std::nullopt;
    }
    // The picture it is, told by its pixels, is the one of its timestamp.
    const int shown = frame_of_luma(mean_luma(**frame));
    EXPECT_EQ(ts(shown), (*frame)->pts) << "picture " << i;
    return shown;
  };
  ASSERT_EQ(picture_at(1), 1);
  decoder.set_behind(true);
  EXPECT_TRUE(decoder.behind());
  // Every 2.5 pictures, as a 60 fps clip plays on a 24 fps timeline.
  int early = 0;
  int last = 1;
  for (int i = 3; i <= 40; i += (i % 2 == 1) ? 2 : 3) {
    const auto shown = picture_at(i);
    ASSERT_TRUE(shown.has_value());
    // Never an earlier picture, nor one past the next few.
    EXPECT_GE(*shown, i);
    EXPECT_LE(*shown, i + 3);
    EXPECT_GE(*shown, last);
    early += *shown > i ? 1 : 0;
    last = *shown;
  }
  // Pictures no other refers to were left out, due ones among them.
  EXPECT_GT(early, 0);
  decoder.set_behind(false);
  // Kept up again: each target its own picture, back, on, ahead and back.
  for (int i : {20, 21, 23, 44, 2}) EXPECT_EQ(picture_at(i), i) << "picture " << i;
}

TEST(VideoDecoder, ADecoderBehindTakesTheNextPictureForOneItLeftOutAheadInsteadOfGoingBack) {
  // Told every third picture is due, it leaves out the ones between that no
  // other refers to; then the caller falls behind and asks for pictures
  // between. Going back to their keyframe (picture 12) for one it left out
  // held a 4K player for most of a second.
  VideoDecoder decoder = open_grey("grey.mp4");
  const auto ts = [&](int i) { return decoder.ticks_to_stream_ts(i, 25, 1); };
  for (int i : {13, 16}) {
    std::vector<std::int64_t> ahead;
    for (int k = 1; k <= 8; ++k) ahead.push_back(ts(i + 3 * k));
    decoder.set_upcoming(ahead);
    auto frame = decoder.decode_at(ts(i));
    ASSERT_TRUE(frame.has_value() && frame->has_value()) << "picture " << i;
  }
  const std::uint64_t sent = decoder.packets_sent();
  decoder.set_behind(true);
  int last = 16;
  for (int i : {17, 20}) {
    auto frame = decoder.decode_at(ts(i));
    ASSERT_TRUE(frame.has_value() && frame->has_value()) << "picture " << i;
    const int shown = frame_of_luma(mean_luma(**frame));
    EXPECT_EQ(ts(shown), (*frame)->pts) << "picture " << i;
    EXPECT_GE(shown, std::max(i, last)) << "picture " << i;
    EXPECT_LE(shown, i + 3) << "picture " << i;
    last = shown;
  }
  // Fewer than a decoder going from the keyframe to the first of them sends.
  VideoDecoder from_keyframe = open_grey("grey.mp4");
  ASSERT_TRUE(from_keyframe.decode_at(ts(18)).has_value());
  EXPECT_LT(decoder.packets_sent() - sent, from_keyframe.packets_sent());
}

TEST(VideoDecoder, FrameThreadsFollowThePictureSizeNotTheCores) {
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
    int threads;
  };
  const Case cases[] = {{640, 360, 2}, {1280, 720, 2}, {1920, 1080, 4}, {3840, 2160, 8}, {7680, 4320, 12}};
  // One more than the cores; twice the cores in playback, which leaves pictures out.
  const int most = av_cpu_count() + 1;
  const int most_in_playback = 2 * av_cpu_count();
  for (const Case& c : cases) {
    EXPECT_EQ(frame_threads_for(c.width, c.height), std::min(c.threads, most)) << c.width << "x" << c.height;
    EXPECT_EQ(playback_frame_threads_for(c.width, c.height), std::min(c.threads, most_in_playback))
        << c.width << "x" << c.height;
  }
  // An export's decoder: one thread where a core keeps ahead of the encoder.
  EXPECT_EQ(export_frame_threads_for(true, 30.0), 1);
  EXPECT_EQ(export_frame_threads_for(true, 30000.0 / 1001), 1);
  EXPECT_EQ(export_frame_threads_for(true, 60.0), 2);
  EXPECT_EQ(export_frame_threads_for(false, 24.0), 2);
  // A decoder asking for them decodes as any other.
  for (const int threads : {VideoDecoder::kThreadsForPlayback, VideoDecoder::kThreadsForExport}) {
    auto decoder = VideoDecoder::open(media("grey.mp4"), HwAccel::Software, nullptr, threads);
    ASSERT_TRUE(decoder.has_value());
    EXPECT_EQ(frame_at_tick(*decoder, 7), 7);
  }
}

TEST(VideoDecoder, APictureDecodedIntoASpentOneIsTheSamePictureInTheSpentMemory) {
  VideoDecoder decoder = open_grey("grey.mp4");
  const auto at = [&](int i) { return decoder.ticks_to_stream_ts(i, 25, 1); };
  auto fresh = decoder.decode_at(at(30));
  auto spent = decoder.decode_at(at(10));
  ASSERT_TRUE(fresh && *fresh && spent && *spent);
  std::vector<const std::uint8_t*> memory;
  for (const FramePlane& plane : (*spent)->planes) memory.push_back(plane.data.data());
  auto again = decoder.decode_at(at(30), std::move(**spent));
  ASSERT_TRUE(again && *again);
  EXPECT_EQ(frame_of_luma(mean_luma(**again)), 30);
  EXPECT_EQ((*again)->pts, (*fresh)->pts);
  ASSERT_EQ((*again)->planes.size(), 3u);
  for (std::size_t p = 0; p < 3; ++p) {
    EXPECT_EQ(shown_bytes(**again, p), shown_bytes(**fresh, p)) << p;
    EXPECT_EQ((*again)->planes[p].data.data(), memory[p]) << p;
  }
}

TEST(VideoDecoder, PicturesThatNeedConvertingComeOutAtTheSizeAskedFor) {
  // A caller that scales every picture down has 10-bit pictures converted to
  // its size in the same pass; pictures taken as they are keep their size,
  // and no size, a larger one or an odd one leaves every picture its own.
  struct Case {
    const char* file;
    std::uint32_t asked_width, asked_height;
    std::uint32_t width, height;
  };
  const Case cases[] = {
      {"grey10.mov", 32, 24, 32, 24},
      {"grey10.mov", 0, 0, 64, 48},
      {"grey10.mov", 128, 96, 64, 48},
      {"grey10.mov", 31, 24, 64, 48},
      {"grey.mp4", 32, 24, 64, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " asked " + std::to_string(c.asked_width) + "x" +
                 std::to_string(c.asked_height));
    VideoDecoder decoder = open_grey(c.file);
    decoder.set_converted_size(c.asked_width, c.asked_height);
    // Every picture still the one asked for, in any order.
    for (int i : {0, 7, 30, 3, 49, 12}) {
      auto frame = decoder.decode_at(decoder.ticks_to_stream_ts(i, 25, 1));
      ASSERT_TRUE(frame.has_value() && frame->has_value()) << "tick " << i;
      const VideoFrame& f = **frame;
      EXPECT_EQ(f.width, c.width) << "tick " << i;
      EXPECT_EQ(f.height, c.height) << "tick " << i;
      for (std::size_t p = 0; p < 3; ++p) {
        const std::uint32_t row = p == 0 ? f.width : f.width / 2;
        const std::uint32_t rows = p == 0 ? f.height : f.height / 2;
        ASSERT_GE(f.planes.at(p).stride, static_cast<std::int32_t>(row));
        ASSERT_GE(f.planes[p].data.size(), static_cast<std::size_t>(f.planes[p].stride) * rows);
      }
      EXPECT_EQ(frame_of_luma(mean_luma(f)), i);
    }
  }
}

TEST(VideoDecoder, TargetBetweenPicturesGivesThePictureDueThere) {
  VideoDecoder decoder = open_grey("grey.mp4");
  const std::int64_t at7 = decoder.ticks_to_stream_ts(7, 25, 1);
  const std::int64_t at8 = decoder.ticks_to_stream_ts(8, 25, 1);
  // Shown from its timestamp until the next one's; a timestamp one unit of a
  // fine time base late (a muxer's rounding) is still due.
  const std::pair<std::int64_t, int> cases[] = {{at7, 7}, {at7 + 1, 7}, {(at7 + at8) / 2, 7}, {at8 - 2, 7},
                                                {at8 - 1, 8}, {at8, 8}};
  for (const auto& [target, picture] : cases) {
    auto frame = decoder.decode_at(target);
    ASSERT_TRUE(frame.has_value() && frame->has_value()) << target;
    EXPECT_EQ(frame_of_luma(mean_luma(**frame)), picture) << target;
    EXPECT_EQ((*frame)->pts, picture == 7 ? at7 : at8) << target;
  }
}

// The grey pictures at a variable rate, gaps of 70 and 30 ms: each time
// shows the last picture at or before it, however the average rate's ticks
// fall.
TEST(VideoDecoder, AVariableRateStreamShowsThePictureDueAtEachTime) {
  VideoDecoder decoder = open_grey("vfr.mp4");
  ASSERT_EQ(decoder.time_base().den, 90000);
  const auto at = [](double seconds) { return static_cast<std::int64_t>(std::llround(seconds * 90000)); };
  const std::pair<double, int> cases[] = {{0.0, 0},    {0.069, 0},  {0.07, 1},   {0.099, 1},  {0.1, 2},
                                          {1.0 / 6, 2}, {0.17, 3},  {0.2083, 4}, {0.2699, 4}, {1.0, 20},
                                          {1.5, 30},   {1.97, 39},  {0.5, 10}};
  for (const auto& [seconds, picture] : cases) {
    auto frame = decoder.decode_at(at(seconds));
    ASSERT_TRUE(frame.has_value() && frame->has_value()) << seconds;
    EXPECT_EQ(frame_of_luma(mean_luma(**frame)), picture) << seconds;
    EXPECT_EQ((*frame)->pts, at(vfr_time(picture))) << seconds;
  }
}

TEST(VideoDecoder, PastTheEndGivesNothingThenSeeksBack) {
  VideoDecoder decoder = open_grey("grey.mp4");
  auto beyond = decoder.decode_at(decoder.ticks_to_stream_ts(60, 25, 1));
  ASSERT_TRUE(beyond.has_value());
  EXPECT_FALSE(beyond->has_value());
  EXPECT_EQ(frame_at_tick(decoder, 3), 3);
}

TEST(VideoDecoder, TruncatedStreamEndsWithoutError) {
  auto decoder = VideoDecoder::open(media("cut.ts"), HwAccel::Software);
  ASSERT_TRUE(decoder.has_value()) << decoder.error().message();
  EXPECT_EQ(frame_at_tick(*decoder, 0), 0);
  auto beyond = decoder->decode_at(decoder->ticks_to_stream_ts(49, 25, 1));
  ASSERT_TRUE(beyond.has_value());
  EXPECT_FALSE(beyond->has_value());
}

TEST(VideoDecoder, RgbPicturesBecomeLimitedRangeBt709) {
  // Pure red in RGB: Y 63, U 102, V 240 in limited-range BT.709 (BT.601 would give 81, 90, 240).
  auto decoder = VideoDecoder::open(media("red_rgb.mkv"), HwAccel::Software);
  ASSERT_TRUE(decoder.has_value()) << decoder.error().message();
  auto frame = decoder->decode_at(decoder->ticks_to_stream_ts(1, 25, 1));
  ASSERT_TRUE(frame.has_value() && frame->has_value());
  const VideoFrame& f = **frame;
  ASSERT_EQ(f.layout(), FrameLayout::Yuv420p);
  EXPECT_EQ(f.matrix, YuvMatrix::Bt709);
  EXPECT_EQ(decoder->matrix(), YuvMatrix::Bt709);
  EXPECT_FALSE(f.full_range);
  EXPECT_NEAR(f.planes[0].data[0], 63, 1);
  EXPECT_NEAR(f.planes[1].data[0], 102, 1);
  EXPECT_NEAR(f.planes[2].data[0], 240, 1);
}

TEST(VideoDecoder, OtherPixelFormatsRangesAndMatrices) {
  struct Case {
    const char* file;
    FrameLayout layout;
    std::size_t planes;
    bool full_range;
    YuvMatrix matrix;  // of YUV pictures
    std::uint32_t width = 64;
    std::uint32_t height = 48;
  };
  const Case cases[] = {
      {"yuv422.mkv", FrameLayout::Yuv420p, 3, false, YuvMatrix::Bt601},  // converted to 4:2:0; untagged SD
      {"rgba.mkv", FrameLayout::Rgba, 1, false, YuvMatrix::Bt709},
      {"mjpeg.mov", FrameLayout::Yuv420p, 3, true, YuvMatrix::Bt601},
      {"bt709.mkv", FrameLayout::Yuv420p, 3, false, YuvMatrix::Bt709},
      {"hd.mkv", FrameLayout::Yuv420p, 3, false, YuvMatrix::Bt709, 1280, 720},  // untagged HD
      {"full10.mkv", FrameLayout::Yuv420p, 3, true, YuvMatrix::Bt709},          // converted, range kept
      {"pq.mp4", FrameLayout::Yuv420p, 3, false, YuvMatrix::Bt709},             // tone-mapped
  };
  for (const Case& c : cases) {
    auto decoder = VideoDecoder::open(media(c.file), HwAccel::Software);
    ASSERT_TRUE(decoder.has_value()) << c.file << ": " << decoder.error().message();
    auto frame = decoder->decode_at(decoder->ticks_to_stream_ts(1, 25, 1));
    ASSERT_TRUE(frame.has_value() && frame->has_value()) << c.file;
    const VideoFrame& f = **frame;
    EXPECT_EQ(f.layout(), c.layout) << c.file;
    EXPECT_EQ(f.planes.size(), c.planes) << c.file;
    EXPECT_EQ(f.full_range, c.full_range) << c.file;
    EXPECT_EQ(decoder->full_range(), c.full_range) << c.file;
    if (c.layout != FrameLayout::Rgba) {
      EXPECT_EQ(f.matrix, c.matrix) << c.file;
      EXPECT_EQ(decoder->matrix(), c.matrix) << c.file;
    }
    EXPECT_EQ(f.width, c.width) << c.file;
    EXPECT_EQ(f.height, c.height) << c.file;
    for (std::size_t p = 0; p < f.planes.size(); ++p) {
      const std::size_t rows = p == 0 ? f.height : f.height / 2;
      EXPECT_EQ(f.planes[p].data.size(), static_cast<std::size_t>(f.planes[p].stride) * rows);
    }
  }
}

TEST(VideoDecoder, OddSizesDecodeWithRoundedUpChroma) {
  struct Case {
    const char* file;
    FrameLayout layout;
    std::uint32_t width, height;
  };
  for (const Case& c : {Case{"nv12odd.mkv", FrameLayout::Nv12, 64, 47},
                        Case{"odd.webm", FrameLayout::Yuv420p, 65, 37}}) {
    auto decoder = VideoDecoder::open(media(c.file), HwAccel::Software);
    ASSERT_TRUE(decoder.has_value()) << c.file << ": " << decoder.error().message();
    EXPECT_EQ(decoder->native_layout(), c.layout) << c.file;
    auto frame = decoder->decode_at(decoder->ticks_to_stream_ts(0, 25, 1));
    ASSERT_TRUE(frame.has_value() && frame->has_value())
        << c.file << ": " << (frame ? "no frame" : frame.error().message());
    const VideoFrame& f = **frame;
    EXPECT_EQ(f.width, c.width) << c.file;
    EXPECT_EQ(f.height, c.height) << c.file;
    for (std::size_t p = 0; p < f.planes.size(); ++p) {
      const std::size_t rows = p == 0 ? c.height : (c.height + 1) / 2;
      EXPECT_EQ(f.planes[p].data.size(), static_cast<std::size_t>(f.planes[p].stride) * rows)
          << c.file << " plane " << p;
    }
  }
}

TEST(VideoDecoder, HardwareChoicesOnAMachineWithoutDevices) {
  for (HwAccel named : {HwAccel::Nvdec, HwAccel::Vaapi, HwAccel::Qsv, HwAccel::D3d11va}) {
    auto decoder = VideoDecoder::open(media("grey.mp4"), named);
    ASSERT_FALSE(decoder.has_value());
    EXPECT_EQ(decoder.error(),
              DecoderError::hardware_unavailable(std::string(backend_name(named))));
  }
  EXPECT_EQ(DecoderError::hardware_unavailable("nvdec").message(),
            "hardware acceleration unavailable: nvdec");
  tarvane::support::LogCapture log;
  auto decoder = VideoDecoder::open(media("grey.mp4"), HwAccel::Auto);
  ASSERT_TRUE(decoder.has_value()) << decoder.error().message();
  EXPECT_EQ(decoder->hw_accel(), HwAccel::Off);
  EXPECT_TRUE(
      log.contains("hwaccel probe failed backend=vaapi", "tarvane_decoder::video::hwaccel"));
  EXPECT_TRUE(log.contains("hwaccel unavailable, using software decode",
                           "tarvane_decoder::video::hwaccel"));
  EXPECT_EQ(frame_at_tick(*decoder, 20), 20);
}

TEST(VideoDecoder, BadFilesAreRefused) {
  const auto open = DecoderError::Kind::Open;
  const std::pair<std::string, DecoderError> cases[] = {
      {"missing.mp4", DecoderError::open(0)},
      {"empty.mp4", DecoderError::open(0)},
      {"noise.mp4", DecoderError::open(0)},
      {"truncated.mp4", DecoderError::open(0)},
      {"pipe.mp4", DecoderError::open(0)},
      {"tone.wav", DecoderError::unsupported("no video stream found")},
      {"bad\xff.mp4", DecoderError::unsupported("path is not valid UTF-8")},
  };
  for (const auto& [name, expected] : cases) {
    auto decoder = VideoDecoder::open(media(name), HwAccel::Auto);
    ASSERT_FALSE(decoder.has_value()) << name;
    EXPECT_EQ(decoder.error().kind, expected.kind) << name;
    if (expected.kind != open) {
      EXPECT_EQ(decoder.error().detail, expected.detail) << name;
    }
  }
}
