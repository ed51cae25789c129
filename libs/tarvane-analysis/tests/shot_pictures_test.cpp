// JPEG pictures of chosen source frames, decoded back.

#include "tarvane/analysis/shot_pictures.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "footage.hpp"
#include "tarvane/decoder/video/thumbnail.hpp"

namespace tarvane::analysis {
namespace {

using testing::media;

// The JPEG decoded again, through a file as a picture is imported.
decoder::video::RgbaImage decoded(const JpegPicture& picture) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("tarvane-look-" + std::to_string(::getpid()) + ".jpg");
  std::ofstream(file, std::ios::binary) << picture.bytes;
  auto image = decoder::video::decode_still_image(file, 4096, 4096);
  std::filesystem::remove(file);
  EXPECT_TRUE(image.has_value());
  return image ? *image : decoder::video::RgbaImage{};
}

TEST(ShotPictures, EachFrameComesAsAJpegOfItsPictureFittedTo512) {
  const std::vector<std::int64_t> frames = {30, 10, 49};
  std::vector<JpegPicture> got(frames.size());
  auto done = jpeg_pictures(media("colours.mp4"), frames, FrameRate{25, 1},
                            [&](std::size_t at, JpegPicture p) { got.at(at) = std::move(p); });
  ASSERT_TRUE(done.has_value()) << done.error().message();
  const bool blue[] = {true, false, true};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    ASSERT_FALSE(got[i].bytes.empty()) << i;
    EXPECT_EQ(got[i].bytes.substr(0, 2), "\xff\xd8");
    EXPECT_EQ(got[i].width, 512U);
    EXPECT_EQ(got[i].height, 288U);
    const auto image = decoded(got[i]);
    ASSERT_EQ(image.width, 512U);
    ASSERT_EQ(image.height, 288U);
    const std::size_t middle = (std::size_t{144} * 512 + 256) * 4;
    const int red = image.pixels[middle];
    const int blue_level = image.pixels[middle + 2];
    EXPECT_EQ(blue_level > 200 && red < 60, blue[i]) << "frame " << frames[i];
    EXPECT_EQ(red > 200 && blue_level < 60, !blue[i]) << "frame " << frames[i];
  }
}

TEST(ShotPictures, SmallFootageIsNotEnlarged) {
  const std::vector<std::int64_t> frames = {0};
  JpegPicture got;
  auto done = jpeg_pictures(media("one.mp4"), frames, FrameRate{25, 1},
                            [&](std::size_t, JpegPicture p) { got = std::move(p); });
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(got.width, 320U);
  EXPECT_EQ(got.height, 180U);
  EXPECT_EQ(decoded(got).width, 320U);
}

TEST(ShotPictures, RefusesWhatHoldsNoVideo) {
  const std::vector<std::int64_t> frames = {0};
  auto done =
      jpeg_pictures(media("tone.wav"), frames, FrameRate{25, 1}, [](std::size_t, JpegPicture) {});
  ASSERT_FALSE(done.has_value());
  EXPECT_EQ(done.error().message(), "unsupported: no video stream found");
}

}  // namespace
}  // namespace tarvane::analysis
