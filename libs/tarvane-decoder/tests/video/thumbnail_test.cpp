#include "tarvane/decoder/video/thumbnail.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

#include "tarvane/decoder/video/strip.hpp"
#include "tarvane/av/av_ptr.hpp"
#include "tarvane/support/log.hpp"
#include "video/video_media.hpp"

using namespace tarvane::decoder;
using namespace tarvane::decoder::video;
using namespace tarvane::decoder::video::testing;

namespace {

struct Rgba {
  int r, g, b, a;
};

Rgba centre(const RgbaImage& image) {
  const std::size_t at =
      ((image.height / 2) * static_cast<std::size_t>(image.width) + image.width / 2) * 4;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

// The grey frame shown by an RGBA picture of a "grey" clip (limited-range luma).
int grey_frame(const RgbaImage& image) {
  const double luma = 16.0 + centre(image).g * 219.0 / 255.0;
  return frame_of_luma(luma);
}

}  // namespace

TEST(StillImage, DecodesAndFitsEachFormat) {
  struct Case {
    const char* file;
    std::uint32_t max_w, max_h, w, h;
    Rgba colour;
  };
  const Case cases[] = {
      {"alpha.png", 400, 400, 40, 30, {255, 0, 0, 128}},  // never enlarged; alpha kept
      {"photo.jpg", 20, 20, 20, 15, {0, 0, 254, 255}},
      {"pic.webp", 40, 10, 13, 10, {0, 128, 0, 255}},
  };
  for (const Case& c : cases) {
    auto image = decode_still_image(media(c.file), c.max_w, c.max_h);
    ASSERT_TRUE(image.has_value()) << c.file << ": " << image.error().message();
    EXPECT_EQ(image->width, c.w) << c.file;
    EXPECT_EQ(image->height, c.h) << c.file;
    ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(c.w) * c.h * 4);
    const Rgba px = centre(*image);
    EXPECT_NEAR(px.r, c.colour.r, 3) << c.file;
    EXPECT_NEAR(px.g, c.colour.g, 3) << c.file;
    EXPECT_NEAR(px.b, c.colour.b, 3) << c.file;
    EXPECT_NEAR(px.a, c.colour.a, 1) << c.file;
  }
}

TEST(StillImage, Refusals) {
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {media("tone.wav"), "unsupported: no decodable picture in image file"},
      {media("empty.mp4"), "failed to open media"},
      {media("missing.png"), "failed to open media"},
      {media("pipe.mp4"), "failed to open media"},
  };
  for (const auto& [path, text] : cases) {
    auto image = decode_still_image(path, 10, 10);
    ASSERT_FALSE(image.has_value()) << path;
    EXPECT_EQ(image.error().message(), text) << path;
  }
  EXPECT_EQ(decode_still_image(media("alpha.png"), 0, 10).error().message(),
            "unsupported: zero image dimensions requested");
}

TEST(FitToRgba, NarrowPictureKeepsAtLeastOnePixel) {
  tarvane::av::FramePtr frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_GRAY8;
  frame->width = 1;
  frame->height = 4000;
  ASSERT_GE(av_frame_get_buffer(frame.get(), 32), 0);
  for (int r = 0; r < 4000; ++r) frame->data[0][r * frame->linesize[0]] = 200;
  auto image = fit_to_rgba(*frame, 100, 100);
  ASSERT_TRUE(image.has_value()) << image.error().message();
  EXPECT_EQ(image->width, 1u);
  EXPECT_EQ(image->height, 100u);
  EXPECT_EQ(centre(*image).r, 200);
}

TEST(Thumbnail, FitsAndComesFromATenthOfTheLength) {
  auto wide = decode_thumbnail(media("wide.mp4"), 160, 90);
  ASSERT_TRUE(wide.has_value()) << wide.error().message();
  EXPECT_EQ(wide->width, 160u);
  EXPECT_EQ(wide->height, 90u);
  // 10 s at 5 fps with a keyframe every second: the keyframe at 1 s is frame 5.
  auto ten = decode_thumbnail(media("ten.mp4"), 64, 64);
  ASSERT_TRUE(ten.has_value()) << ten.error().message();
  EXPECT_EQ(grey_frame(*ten), 5);
}

TEST(Thumbnail, AnHdrClipsTileAndStripShowItsSdrPicture) {
  auto tile = decode_thumbnail(media("pq.mp4"), 32, 32);
  ASSERT_TRUE(tile.has_value()) << tile.error().message();
  std::vector<Rgba> shown{centre(*tile)};
  const double targets[] = {0.1, 0.5};
  auto done = decode_filmstrip(media("pq.mp4"), targets, 32, 32,
                               [&](std::size_t, RgbaImage image) { shown.push_back(centre(image)); });
  ASSERT_TRUE(done.has_value()) << done.error().message();
  ASSERT_EQ(shown.size(), 3u);
  for (const Rgba& pixel : shown) {
    EXPECT_NEAR(pixel.r, kPqColour[0], 6);
    EXPECT_NEAR(pixel.g, kPqColour[1], 6);
    EXPECT_NEAR(pixel.b, kPqColour[2], 6);
  }
}

TEST(Thumbnail, Refusals) {
  EXPECT_EQ(decode_thumbnail(media("tone.wav"), 10, 10).error().message(),
            "unsupported: no video stream found");
  EXPECT_EQ(decode_thumbnail(media("wide.mp4"), 10, 0).error().message(),
            "unsupported: zero thumbnail dimensions");
  EXPECT_EQ(decode_thumbnail(media("noise.mp4"), 10, 10).error().kind, DecoderError::Kind::Open);
}

TEST(Filmstrip, AnswersInTimeOrderWithPositions) {
  const double targets[] = {1.0, 0.2, 5.0, 0.28};
  std::vector<std::pair<std::size_t, int>> answers;
  auto done = decode_filmstrip(media("grey.mp4"), targets, 32, 32,
                               [&](std::size_t position, RgbaImage image) {
                                 EXPECT_EQ(image.width, 32u);
                                 EXPECT_EQ(image.height, 24u);
                                 answers.emplace_back(position, grey_frame(image));
                               });
  ASSERT_TRUE(done.has_value()) << done.error().message();
  // 0.2 s is frame 5, 0.28 s frame 7, 1.0 s frame 25; 5.0 s is clamped to 1.95 s
  // (0.05 s before the end), where frame 48 (1.92 s) is shown.
  const std::vector<std::pair<std::size_t, int>> expected{{1, 5}, {3, 7}, {0, 25}, {2, 48}};
  EXPECT_EQ(answers, expected);
}

// A file whose video starts above zero (a transport stream's starts at 10 s
// here) shows, at a time, the picture the player shows: times count from the
// stream's first picture.
TEST(Filmstrip, TimesCountFromTheStreamsFirstPictureInEveryContainer) {
  for (const char* file : {"grey.mp4", "grey.mkv", "grey.ts"}) {
    const double targets[] = {0.0, 0.2, 1.0};
    std::vector<int> answers(std::size(targets), -1);
    auto done = decode_filmstrip(
        media(file), targets, 32, 32,
        [&](std::size_t position, RgbaImage image) { answers[position] = grey_frame(image); });
    ASSERT_TRUE(done.has_value()) << file << ": " << done.error().message();
    EXPECT_EQ(answers, (std::vector<int>{0, 5, 25})) << file;
  }
}

TEST(Filmstrip, AVariableRateStreamShowsThePictureDueAtEachTime) {
  // Pictures at 0, 0.07, 0.10, 0.17, 0.20, 0.27 s ...; a seek lands on the
  // keyframe at picture 12 (0.6 s) for 1.0 s.
  const double targets[] = {0.069, 0.07, 0.099, 0.1, 1.0 / 6, 0.2083, 1.0, 1.2699, 1.27};
  const int due[] = {0, 1, 1, 2, 2, 4, 20, 24, 25};
  std::vector<int> answers(std::size(targets), -1);
  auto done = decode_filmstrip(media("vfr.mp4"), targets, 64, 48,
                               [&](std::size_t position, RgbaImage image) { answers[position] = grey_frame(image); });
  ASSERT_TRUE(done.has_value()) << done.error().message();
  EXPECT_EQ(answers, std::vector<int>(std::begin(due), std::end(due)));
}

TEST(Filmstrip, BeforeATimeIsTheLastPictureBeforeIt) {
  // Pictures at 0, 0.07, 0.10, 0.17, 0.20, 0.27 s ... (picture 20 at 1.0 s,
  // 25 at 1.27 s), a keyframe at picture 12 (0.6 s); nothing lies before the
  // first. Asked all at once (decoded on from one to the next) and each
  // alone (sought).
  const double targets[] = {0.0, 0.07, 0.0701, 0.1, 0.6, 1.0, 1.27};
  const int before[] = {0, 0, 1, 1, 11, 19, 24};
  std::vector<int> answers(std::size(targets), -1);
  const auto decode = [&](std::span<const double> asked, std::size_t first) {
    auto done = decode_filmstrip(
        media("vfr.mp4"), asked, 64, 48,
        [&](std::size_t position, RgbaImage image) { answers[first + position] = grey_frame(image); }, {},
        FilmstripPick::before);
    ASSERT_TRUE(done.has_value()) << done.error().message();
  };
  decode(targets, 0);
  EXPECT_EQ(answers, std::vector<int>(std::begin(before), std::end(before)));
  std::fill(answers.begin(), answers.end(), -1);
  for (std::size_t i = 0; i < std::size(targets); ++i) decode(std::span(targets).subspan(i, 1), i);
  EXPECT_EQ(answers, std::vector<int>(std::begin(before), std::end(before)));
}

// Far from the file's one keyframe, each picture is still the one due at
// its time, asked alone or after another (sought or decoded on to).
TEST(Filmstrip, AFarKeyframeStillGivesThePictureDue) {
  for (const std::vector<double>& targets :
       {std::vector<double>{13.05}, std::vector<double>{4.05, 13.05, 18.05},
        std::vector<double>{12.05, 14.05, 16.05}}) {
    std::vector<int> seconds;
    auto done = decode_filmstrip(
        media("long_gop.mp4"), targets, 32, 32,
        [&](std::size_t, RgbaImage image) { seconds.push_back(grey_frame(image)); });
    ASSERT_TRUE(done.has_value()) << done.error().message();
    std::vector<int> due;
    for (const double t : targets) due.push_back(static_cast<int>(t));
    EXPECT_EQ(seconds, due) << ::testing::PrintToString(targets);
  }
}

// A transport stream has no index, so a seek by time lands on any picture;
// one that is not a keyframe decodes to nothing until the next keyframe.
// Each tile still shows the picture due at its time, asked all at once and
// each alone, and the library tile is the file's keyframe (its first picture).
TEST(Filmstrip, KeyframesFarApartInAFileWithoutAnIndexStillGiveThePictureDue) {
  const std::vector<double> seconds{0.55, 1.05, 2.55, 3.85};
  const std::vector<double> long_seconds{0.5, 5.5, 12.5, 19.5, 24.5, 29.5};
  struct Case {
    const char* file;
    const std::vector<double>& targets;
    std::vector<int> due;  // the frame (one_key) or the second (ten_s_keys) shown
  };
  const Case cases[] = {
      {"one_key.ts", seconds, {5, 10, 25, 38}},
      {"one_key_zero.ts", seconds, {5, 10, 25, 38}},
      {"ten_s_keys.ts", long_seconds, {0, 5, 12, 19, 24, 29}},
      {"ten_s_keys.mp4", long_seconds, {0, 5, 12, 19, 24, 29}},
  };
  for (const Case& c : cases) {
    std::vector<int> together(c.targets.size(), -1);
    auto done = decode_filmstrip(
        media(c.file), c.targets, 32, 32,
        [&](std::size_t position, RgbaImage image) { together[position] = grey_frame(image); });
    ASSERT_TRUE(done.has_value()) << c.file << ": " << done.error().message();
    EXPECT_EQ(together, c.due) << c.file << " asked together";
    std::vector<int> alone(c.targets.size(), -1);
    for (std::size_t i = 0; i < c.targets.size(); ++i) {
      auto one =
          decode_filmstrip(media(c.file), std::span(c.targets).subspan(i, 1), 32, 32,
                           [&](std::size_t, RgbaImage image) { alone[i] = grey_frame(image); });
      ASSERT_TRUE(one.has_value()) << c.file << ": " << one.error().message();
    }
    EXPECT_EQ(alone, c.due) << c.file << " asked alone";
    auto tile = decode_thumbnail(media(c.file), 32, 32);
    ASSERT_TRUE(tile.has_value()) << c.file << ": " << tile.error().message();
    EXPECT_EQ(grey_frame(*tile), 0) << c.file;
  }
}

TEST(Filmstrip, AStopRequestEndsItAfterThePictureInHand) {
  const double targets[] = {0.2, 1.0, 1.5};
  std::stop_source stop;
  std::vector<std::size_t> answered;
  auto done = decode_filmstrip(
      media("grey.mp4"), targets, 32, 32,
      [&](std::size_t position, RgbaImage) {
        answered.push_back(position);
        stop.request_stop();
      },
      stop.get_token());
  ASSERT_FALSE(done.has_value());
  EXPECT_EQ(done.error(), DecoderError::stopped());
  EXPECT_EQ(answered, std::vector<std::size_t>{0});
}

TEST(Filmstrip, EmptyListAndBadSizes) {
  int calls = 0;
  const auto count = [&](std::size_t, RgbaImage) { ++calls; };
  EXPECT_TRUE(decode_filmstrip(media("missing.mp4"), {}, 10, 10, count).has_value());
  auto zero = decode_filmstrip(media("grey.mp4"), {}, 0, 10, count);
  ASSERT_FALSE(zero.has_value());
  EXPECT_EQ(zero.error().message(), "unsupported: zero strip dimensions");
  const double one[] = {0.0};
  EXPECT_EQ(decode_filmstrip(media("tone.wav"), one, 10, 10, count).error().message(),
            "unsupported: no video stream found");
  EXPECT_EQ(calls, 0);
}
