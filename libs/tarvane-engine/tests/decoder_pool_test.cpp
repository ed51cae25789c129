#include "decoder_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "picture_choice.hpp"

namespace tarvane::engine {
namespace {

namespace fs = std::filesystem;
using models::ClipId;
using models::MediaId;

// Picture `n` of a file of 25 pictures a second, as a clip first shows it.
FirstPicture picture(std::int64_t n) {
  return [n](const KeyframeIndex& index) -> std::optional<std::int64_t> {
    return index.picture_due_at(index.ticks_to_stream_ts(n, 25, 1));
  };
}

// Small media made once by the ffmpeg tool for the whole suite.
class DecoderPoolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("tarvane-decoder-pool-" + std::to_string(rd()));
    fs::create_directories(dir_);
    const std::string ff = "ffmpeg -hide_banner -loglevel error -nostdin -y ";
    const std::string d = dir_.string() + "/";
    const std::string script =
        "(" + ff + "-f lavfi -i testsrc=s=64x48:r=25:d=1 -c:v libx264 -pix_fmt yuv420p -g 10 " + d + "clip.mp4) & " +
        "(" + ff + "-f lavfi -i testsrc=s=32x24:r=25:d=1 -c:v libx264 -pix_fmt yuv420p -g 10 " + d + "other.mp4) & " +
        "(" + ff + "-f lavfi -i testsrc=s=64x48:r=25:d=1 -c:v libx265 -pix_fmt yuv420p10le -x265-params log-level=error " +
        d + "ten.mov) & " +
        "(" + ff + "-f lavfi -i color=c=red:s=5000x100 -frames:v 1 " + d + "wide.png) & " +
        "(" + ff + "-f lavfi -i color=c=blue:s=40x30 -frames:v 1 " + d + "small.png) & wait";
    ASSERT_EQ(std::system(script.c_str()), 0);
    for (const char* name : {"clip.mp4", "other.mp4", "ten.mov", "wide.png", "small.png"}) {
      ASSERT_TRUE(fs::exists(dir_ / name)) << name;
    }
    std::ofstream(dir_ / "noise.mp4") << std::string(4096, '\x5a');
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static fs::path media(const char* name) { return dir_ / name; }

  static inline fs::path dir_;
  DecoderPool pool;
};

TEST_F(DecoderPoolTest, OneDecoderPerClipAndOneIndexPerFile) {
  EXPECT_EQ(pool.hwaccel(), HwAccel::Software);
  auto first = pool.get_or_open(ClipId{1}, MediaId{7}, media("clip.mp4"));
  ASSERT_TRUE(first.has_value()) << first.error().message();
  VideoDecoder* first_decoder = &first->decoder;
  auto index = first->index;
  ASSERT_NE(index, nullptr);
  EXPECT_FALSE(index->keyframes.empty());
  EXPECT_EQ(first_decoder->width(), 64U);

  // The same clip again, also through a path written differently: the same decoder.
  auto again = pool.get_or_open(ClipId{1}, MediaId{7}, media("clip.mp4"));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(&again->decoder, first_decoder);
  auto spelled = pool.get_or_open(ClipId{1}, MediaId{7}, fs::path(dir_.string() + "//clip.mp4"));
  ASSERT_TRUE(spelled.has_value());
  EXPECT_EQ(&spelled->decoder, first_decoder);

  // Another clip of the same media: a decoder of its own, the index shared.
  auto second = pool.get_or_open(ClipId{2}, MediaId{7}, media("clip.mp4"));
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(&second->decoder, first_decoder);
  EXPECT_EQ(second->index, index);
  EXPECT_EQ(pool.decoder_count(), 2U);
  EXPECT_EQ(pool.index_count(), 1U);

  // Each decoder decodes on its own.
  auto frame = second->decoder.decode_at(index->keyframes.front());
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(frame->has_value());
  EXPECT_EQ((*frame)->width, 64U);
}

// Targets around clip.mp4's second picture, asked for in turn of one
// decoder, with the picture each gives and the pictures decoded so far.
struct HeldPictureCase {
  std::int64_t target;
  std::int64_t pts;
  std::uint64_t decoded;
};
std::vector<HeldPictureCase> held_picture_cases(const DecoderLease& lease) {
  // 25 pictures a second.
  const auto tb = lease.decoder.time_base();
  const std::int64_t step = tb.den / (25 * tb.num);
  const std::int64_t second = lease.index->keyframes.front() + step;
  const std::int64_t first = second - step;
  return {
      {second - 100, first, 1},  // between pictures: the one due there
      {second - 100, first, 1},  // the same target again: held
      {first + 50, first, 1},    // within the held picture's time: held
      {second + 1, second, 2},
      {first, first, 3},  // backwards: decoded again
  };
}

TEST_F(DecoderPoolTest, APictureAskedForAgainIsNotDecodedAgain) {
  auto lease = pool.get_or_open(ClipId{1}, MediaId{7}, media("clip.mp4"));
  ASSERT_TRUE(lease.has_value());
  for (const HeldPictureCase& c : held_picture_cases(*lease)) {
    auto again = pool.get_or_open(ClipId{1}, MediaId{7}, media("clip.mp4"));
    ASSERT_TRUE(again.has_value());
    auto picture = again->held_picture_at(c.target);
    ASSERT_TRUE(picture.has_value() && *picture != nullptr) << c.target;
    EXPECT_EQ((*picture)->pts, c.pts) << c.target;
    EXPECT_EQ(pool.pictures_decoded(), c.decoded) << c.target;
  }
}

TEST_F(DecoderPoolTest, AnExportsPicturesAreItsOwnAndOnesAskedForAgainAreNotDecodedAgain) {
  // The targets above through picture_at: the same pictures, as many decoded,
  // each a frame of the caller's own with the samples the preview's held
  // picture has. Then the preview takes the picture the decoder kept without
  // decoding it again.
  DecoderPool preview;
  auto lease = pool.get_or_open(ClipId{1}, MediaId{7}, media("clip.mp4"));
  ASSERT_TRUE(lease.has_value());
  const std::vector<HeldPictureCase> cases = held_picture_cases(*lease);
  const std::int64_t second_picture = cases.front().pts;
  for (const HeldPictureCase& c : cases) {
    auto exported = pool.get_or_open(ClipId{1}, MediaId{7}, media("clip.mp4"));
    ASSERT_TRUE(exported.has_value());
    auto picture = exported->picture_at(c.target, {});
    ASSERT_TRUE(picture.has_value() && picture->has_value()) << c.target;
    EXPECT_EQ((*picture)->pts, c.pts) << c.target;
    EXPECT_EQ(pool.pictures_decoded(), c.decoded) << c.target;
    auto shown = preview.get_or_open(ClipId{1}, MediaId{7}, media("clip.mp4"));
    ASSERT_TRUE(shown.has_value());
    auto held = shown->held_picture_at(c.target);
    ASSERT_TRUE(held.has_value() && *held != nullptr);
    ASSERT_EQ((*picture)->planes.size(), (*held)->planes.size());
    for (std::size_t p = 0; p < (*held)->planes.size(); ++p) {
      EXPECT_EQ((*picture)->planes[p].data, (*held)->planes[p].data) << c.target << " plane " << p;
    }
  }
  auto again = pool.get_or_open(ClipId{1}, MediaId{7}, media("clip.mp4"));
  ASSERT_TRUE(again.has_value());
  auto held = again->held_picture_at(second_picture);
  ASSERT_TRUE(held.has_value() && *held != nullptr);
  EXPECT_EQ((*held)->pts, second_picture);
  EXPECT_EQ(pool.pictures_decoded(), 3U);
}

TEST_F(DecoderPoolTest, AnExportAfterThePreviewGetsTheWholePictureWhereThePreviewsWasConvertedSmaller) {
  // The preview has 10-bit pictures converted straight to its smaller size;
  // an export on the same decoder takes the whole picture, not that one.
  auto lease = pool.get_or_open(ClipId{1}, MediaId{7}, media("ten.mov"));
  ASSERT_TRUE(lease.has_value());
  const std::int64_t first = lease->index->pictures.front();
  lease->decoder.set_converted_size(32, 24);
  auto held = lease->held_picture_at(first);
  ASSERT_TRUE(held.has_value() && *held != nullptr);
  EXPECT_EQ((*held)->width, 32U);
  EXPECT_EQ((*held)->height, 24U);
  lease->decoder.set_converted_size(0, 0);
  auto exported = lease->picture_at(first, {});
  ASSERT_TRUE(exported.has_value() && exported->has_value());
  EXPECT_EQ((*exported)->pts, first);
  EXPECT_EQ((*exported)->width, 64U);
  EXPECT_EQ((*exported)->height, 48U);
}

TEST_F(DecoderPoolTest, AClipOpenedAheadIsTakenWhenShownWithItsFirstPictureDecoded) {
  // 25 fps media on a 25 fps timeline: the clip is first shown at its
  // source's picture 13, in the second group of pictures.
  const models::RationalTime first{13, {25, 1}};
  pool.open_ahead(ClipId{1}, media("clip.mp4"), picture(first.value));
  pool.open_ahead(ClipId{2}, media("other.mp4"), picture(first.value));
  pool.open_ahead(ClipId{3}, media("clip.mp4"), picture(first.value));  // beyond the two opened at a time
  EXPECT_EQ(pool.decoder_count(), 0U);  // open only once taken

  DecoderPool fresh;
  for (const std::uint64_t clip : {1, 2}) {
    SCOPED_TRACE(clip);
    const fs::path file = media(clip == 1 ? "clip.mp4" : "other.mp4");
    auto lease = pool.get_or_open(ClipId{clip}, MediaId{clip}, file);
    ASSERT_TRUE(lease.has_value()) << lease.error().message();
    const std::int64_t target = lease->index->ticks_to_stream_ts(first.value, 25, 1);
    const std::uint64_t decoded = pool.pictures_decoded();
    auto picture = lease->held_picture_at(target);
    ASSERT_TRUE(picture.has_value() && *picture != nullptr);
    EXPECT_EQ(pool.pictures_decoded(), decoded);  // decoded ahead, not now
    auto want = fresh.get_or_open(ClipId{clip}, MediaId{clip}, file);
    ASSERT_TRUE(want.has_value());
    auto wanted = want->held_picture_at(target);
    ASSERT_TRUE(wanted.has_value() && *wanted != nullptr);
    EXPECT_EQ((*picture)->pts, (*wanted)->pts);
    EXPECT_EQ((*picture)->planes[0].data, (*wanted)->planes[0].data);
    // And it decodes on from there.
    auto next = lease->held_picture_at(lease->index->ticks_to_stream_ts(first.value + 1, 25, 1));
    ASSERT_TRUE(next.has_value() && *next != nullptr);
    EXPECT_GT((*next)->pts, target);
  }
  EXPECT_EQ(pool.decoder_count(), 2U);
  // A clip opened ahead for another file than the one it is shown from opens afresh.
  pool.open_ahead(ClipId{4}, media("other.mp4"), picture(first.value));
  auto relinked = pool.get_or_open(ClipId{4}, MediaId{4}, media("clip.mp4"));
  ASSERT_TRUE(relinked.has_value());
  EXPECT_EQ(relinked->decoder.width(), 64U);
}

TEST_F(DecoderPoolTest, TheFirstPictureDecodedAheadIsTheOneTheClipThenShows) {
  // Pictures 5 to 19 of clip.mp4, their source counted finer than the
  // pictures (1,024 units a picture, as a cut between pictures leaves it),
  // on a 25 fps timeline. Reversed, the first tick shows picture 19: the
  // source's end is where it starts, and the picture there is the 20th,
  // which the clip never shows.
  struct Case {
    const char* name;
    bool reversed;
    std::int32_t slow;  // 1 / speed
    int shown;
  };
  const Case cases[] = {
      {"forwards at 1x", false, 1, 5},
      {"forwards at 0.5x", false, 2, 5},
      {"reversed at 1x", true, 1, 19},
      {"reversed at 0.5x", true, 2, 19},
  };
  const models::Rational fine{25 * 1024, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    models::Clip clip;
    clip.id = ClipId{1};
    clip.content = models::ClipSource::Media{MediaId{1}, {{5 * 1024, fine}, {15 * 1024, fine}}};
    clip.timeline = {{50, {25, 1}}, {15 * c.slow, {25, 1}}};
    clip.speed = {1, c.slow};
    clip.reversed = c.reversed;
    DecoderPool ahead;
    ahead.open_ahead(clip.id, media("clip.mp4"), [clip](const KeyframeIndex& index) {
      return picture_target(clip, clip.timeline.start, index);
    });
    auto lease = ahead.get_or_open(clip.id, MediaId{1}, media("clip.mp4"));
    ASSERT_TRUE(lease.has_value()) << lease.error().message();
    const auto shown = picture_target(clip, clip.timeline.start, *lease->index);
    ASSERT_TRUE(shown.has_value());
    ASSERT_GT(lease->index->pictures.size(), 20U);
    EXPECT_EQ(*shown, lease->index->pictures[c.shown]);
    const std::uint64_t decoded = ahead.pictures_decoded();
    auto held = lease->held_picture_at(*shown);
    ASSERT_TRUE(held.has_value() && *held != nullptr);
    EXPECT_EQ((*held)->pts, *shown);
    EXPECT_EQ(ahead.pictures_decoded(), decoded) << "the picture decoded ahead was not the one shown";
  }
}

TEST_F(DecoderPoolTest, RelinkedMediaGetsANewDecoderAndTheNewFilesIndex) {
  auto before = pool.get_or_open(ClipId{1}, MediaId{7}, media("clip.mp4"));
  ASSERT_TRUE(before.has_value());
  const auto old_index = before->index;

  auto after = pool.get_or_open(ClipId{1}, MediaId{7}, media("other.mp4"));
  ASSERT_TRUE(after.has_value()) << after.error().message();
  EXPECT_EQ(after->decoder.width(), 32U);
  // The old file's keyframes never steer seeks in the new one.
  EXPECT_NE(after->index, old_index);
  EXPECT_EQ(pool.decoder_count(), 1U);
  EXPECT_EQ(pool.index_count(), 1U);
}

TEST_F(DecoderPoolTest, AFileRewrittenInPlaceIsReopened) {
  const fs::path work = dir_ / "rewritten.mp4";
  fs::copy_file(media("clip.mp4"), work, fs::copy_options::overwrite_existing);
  auto before = pool.get_or_open(ClipId{3}, MediaId{9}, work);
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ(before->decoder.width(), 64U);
  const auto old_index = before->index;

  fs::copy_file(media("other.mp4"), work, fs::copy_options::overwrite_existing);
  auto after = pool.get_or_open(ClipId{3}, MediaId{9}, work);
  ASSERT_TRUE(after.has_value()) << after.error().message();
  EXPECT_EQ(after->decoder.width(), 32U);
  EXPECT_NE(after->index, old_index);
}

TEST_F(DecoderPoolTest, FailuresAreReturnedAndNotStored) {
  auto missing = pool.get_or_open(ClipId{1}, MediaId{7}, dir_ / "missing.mp4");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind(), EngineErrorKind::Decoder);
  EXPECT_EQ(missing.error().message(), "failed to open media");

  auto good = pool.get_or_open(ClipId{1}, MediaId{7}, media("clip.mp4"));
  ASSERT_TRUE(good.has_value());
  VideoDecoder* decoder = &good->decoder;

  // The clip's media relinked to a broken file: the error comes back and the
  // clip's working entry stays as it was.
  auto broken = pool.get_or_open(ClipId{1}, MediaId{7}, media("noise.mp4"));
  ASSERT_FALSE(broken.has_value());
  EXPECT_EQ(broken.error().kind(), EngineErrorKind::Decoder);
  EXPECT_FALSE(broken.error().message().empty());
  EXPECT_EQ(pool.decoder_count(), 1U);
  auto back = pool.get_or_open(ClipId{1}, MediaId{7}, media("clip.mp4"));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(&back->decoder, decoder);

  // A later request for a failed file tries again (and fails again).
  auto retry = pool.get_or_open(ClipId{2}, MediaId{8}, media("noise.mp4"));
  EXPECT_FALSE(retry.has_value());
  EXPECT_EQ(pool.decoder_count(), 1U);
}

TEST_F(DecoderPoolTest, StillImagesAreDecodedOnceAndFittedTo4096) {
  auto wide = pool.open_image(MediaId{1}, media("wide.png"));
  ASSERT_TRUE(wide.has_value()) << wide.error().message();
  EXPECT_EQ(wide->width, 4096U);
  EXPECT_EQ(wide->height, 82U);  // 100 × 4096 / 5000, rounded
  ASSERT_EQ(wide->pixels->size(), std::size_t{4096} * 82 * 4);
  EXPECT_NEAR((*wide->pixels)[0], 255, 4);  // red
  EXPECT_EQ((*wide->pixels)[3], 255);

  auto small = pool.open_image(MediaId{2}, media("small.png"));
  ASSERT_TRUE(small.has_value());
  EXPECT_EQ(small->width, 40U);
  EXPECT_EQ(small->height, 30U);

  // Asked again: the same shared pixels, no new decode.
  auto again = pool.open_image(MediaId{2}, media("small.png"));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->pixels, small->pixels);

  // A failed decode for a new path leaves the previous picture in place.
  auto broken = pool.open_image(MediaId{2}, media("noise.mp4"));
  ASSERT_FALSE(broken.has_value());
  EXPECT_EQ(broken.error().kind(), EngineErrorKind::Decoder);
  auto kept = pool.open_image(MediaId{2}, media("small.png"));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->pixels, small->pixels);

  // A new path for the media decodes anew.
  auto relinked = pool.open_image(MediaId{2}, media("wide.png"));
  ASSERT_TRUE(relinked.has_value());
  EXPECT_EQ(relinked->width, 4096U);
  EXPECT_EQ(pool.image_count(), 2U);
}

TEST_F(DecoderPoolTest, AStillRewrittenInPlaceIsDecodedAgain) {
  const fs::path work = dir_ / "rewritten.png";
  fs::copy_file(media("small.png"), work, fs::copy_options::overwrite_existing);
  auto before = pool.open_image(MediaId{4}, work);
  ASSERT_TRUE(before.has_value()) << before.error().message();
  EXPECT_EQ(before->width, 40U);

  fs::copy_file(media("wide.png"), work, fs::copy_options::overwrite_existing);
  auto after = pool.open_image(MediaId{4}, work);
  ASSERT_TRUE(after.has_value()) << after.error().message();
  EXPECT_EQ(after->width, 4096U);
  EXPECT_EQ(pool.image_count(), 1U);
}

TEST_F(DecoderPoolTest, ClearClosesEverythingAndHeldValuesLiveOn) {
  std::shared_ptr<const KeyframeIndex> held_index;
  std::shared_ptr<const std::vector<std::uint8_t>> held_pixels;
  {
    auto lease = pool.get_or_open(ClipId{1}, MediaId{7}, media("clip.mp4"));
    ASSERT_TRUE(lease.has_value());
    held_index = lease->index;
    auto image = pool.open_image(MediaId{2}, media("small.png"));
    ASSERT_TRUE(image.has_value());
    held_pixels = image->pixels;
  }

  pool.clear();
  EXPECT_EQ(pool.decoder_count(), 0U);
  EXPECT_EQ(pool.index_count(), 0U);
  EXPECT_EQ(pool.image_count(), 0U);
  // Layers that still hold the shared values keep them.
  EXPECT_EQ(held_index.use_count(), 1);
  EXPECT_FALSE(held_index->keyframes.empty());
  EXPECT_EQ(held_pixels.use_count(), 1);
  EXPECT_EQ(held_pixels->size(), 40U * 30U * 4U);

  // The next request opens afresh: a new index is built.
  auto reopened = pool.get_or_open(ClipId{1}, MediaId{7}, media("clip.mp4"));
  ASSERT_TRUE(reopened.has_value());
  EXPECT_NE(reopened->index, held_index);
  EXPECT_EQ(*reopened->index->keyframes.data(), *held_index->keyframes.data());
}

TEST_F(DecoderPoolTest, DecodersAndStillsATickDoesNotShowCloseBeyondTheIdleLimit) {
  struct Tick {
    std::vector<std::uint64_t> clips;  // clip ids shown, in order
    std::vector<std::uint64_t> open;   // clip ids whose decoders are open after the tick
  };
  struct Case {
    std::size_t idle_limit;
    std::vector<Tick> ticks;
  };
  const Case cases[] = {
      // The editor's kind: two idle ones stay, the least recently used go first.
      {2,
       {{{1, 2}, {1, 2}},
        {{3}, {1, 2, 3}},                   // 1, 2 idle: within the limit
        {{4}, {2, 3, 4}},                   // 1, 2, 3 idle: 1 goes
        {{3}, {2, 3, 4}},                   // 3 is used again
        {{5}, {3, 4, 5}},                   // 2, 3, 4 idle: 2 goes
        {{6, 7, 8, 9}, {3, 5, 6, 7, 8, 9}}}},  // a tick opens what it shows; 4 goes
      // The export's kind: only what the tick shows.
      {0, {{{1, 2}, {1, 2}}, {{2, 3}, {2, 3}}, {{4}, {4}}}},
  };
  for (const Case& c : cases) {
    DecoderPool bounded = DecoderPool::with_hwaccel(HwAccel::Software, c.idle_limit);
    std::map<std::uint64_t, VideoDecoder*> seen;
    for (std::size_t t = 0; t < c.ticks.size(); ++t) {
      std::vector<ClipId> shown;
      for (std::uint64_t clip : c.ticks[t].clips) shown.push_back(ClipId{clip});
      bounded.begin_tick(shown, {});
      for (ClipId clip : shown) {
        auto lease = bounded.get_or_open(clip, MediaId{7}, media("clip.mp4"));
        ASSERT_TRUE(lease.has_value());
        // A decoder that stayed open is the one handed out before.
        if (seen.contains(clip.value)) {
          EXPECT_EQ(&lease->decoder == seen[clip.value],
                    std::find(c.ticks[t - 1].open.begin(), c.ticks[t - 1].open.end(), clip.value) !=
                        c.ticks[t - 1].open.end());
        }
        seen[clip.value] = &lease->decoder;
      }
      EXPECT_EQ(bounded.decoder_count(), c.ticks[t].open.size()) << "limit " << c.idle_limit << " tick " << t;
    }
  }

  // Stills follow the same rule, and a layer keeps the pixels it holds.
  DecoderPool bounded = DecoderPool::with_hwaccel(HwAccel::Software, 0);
  const MediaId small_id{2};
  const MediaId wide_id{1};
  bounded.begin_tick({}, std::span(&small_id, 1));
  auto small = bounded.open_image(small_id, media("small.png"));
  ASSERT_TRUE(small.has_value());
  bounded.begin_tick({}, std::span(&wide_id, 1));
  EXPECT_EQ(bounded.image_count(), 0U);
  ASSERT_TRUE(bounded.open_image(wide_id, media("wide.png")).has_value());
  EXPECT_EQ(bounded.image_count(), 1U);
  EXPECT_EQ(small->pixels->size(), 40U * 30U * 4U);
  EXPECT_EQ(small->pixels.use_count(), 1);
}

TEST_F(DecoderPoolTest, AClipWithoutADecoderTakesOverAnIdleOneInsteadOfOpeningOne) {
  // clip.mp4: 25 pictures a second, a keyframe every 10. Each tick names the
  // clips it shows with the picture each decodes first; `from` is the clip
  // whose decoder it must get (0: one opened for it).
  struct Shown {
    std::uint64_t clip;
    int picture;
    std::uint64_t from;
  };
  const std::vector<std::vector<Shown>> ticks = {
      {{1, 2, 0}, {2, 12, 0}},
      // Each takes the decoder that has decoded furthest without passing its picture.
      {{3, 14, 2}, {4, 4, 1}},
      // Past every idle decoder's position: one of them, sought.
      {{5, 20, 3}},
      // Of another file: the idle one gives way to a decoder of that file.
      {{6, 0, 0}},
  };
  DecoderPool export_pool = DecoderPool::with_hwaccel(HwAccel::Software, 0);
  std::map<std::uint64_t, VideoDecoder*> decoders;
  for (const auto& tick : ticks) {
    std::vector<ClipId> shown;
    for (const Shown& s : tick) shown.push_back(ClipId{s.clip});
    export_pool.begin_tick(shown, {});
    for (const Shown& s : tick) {
      SCOPED_TRACE("clip " + std::to_string(s.clip));
      const char* file = s.clip == 6 ? "other.mp4" : "clip.mp4";
      auto lease = export_pool.get_or_open(ClipId{s.clip}, MediaId{s.clip == 6 ? 8U : 7U}, media(file),
                                           picture(s.picture));
      ASSERT_TRUE(lease.has_value()) << lease.error().message();
      if (s.from != 0) {
        EXPECT_EQ(&lease->decoder, decoders.at(s.from));
      }
      decoders[s.clip] = &lease->decoder;
      // Whatever it took over, the clip gets its own picture.
      const std::int64_t target = lease->index->ticks_to_stream_ts(s.picture, 25, 1);
      auto picture = lease->held_picture_at(target);
      ASSERT_TRUE(picture.has_value() && *picture != nullptr);
      EXPECT_EQ((*picture)->pts, target);
    }
    EXPECT_EQ(export_pool.decoder_count(), tick.size());
  }
}

TEST(DecoderPool, ExportPoolsChooseTheirHardware) {
  EXPECT_EQ(DecoderPool::with_hwaccel(HwAccel::Auto).hwaccel(), HwAccel::Auto);
  DecoderPool pool;
  EXPECT_EQ(pool.hwaccel(), HwAccel::Software);
}

}  // namespace
}  // namespace tarvane::engine
