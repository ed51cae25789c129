// Interlaced footage comes out as progressive pictures wherever it is read:
// no line of a picture stands apart from the lines around it the way the two
// fields of different times do. A progressive picture of the same alternating
// lines keeps them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "tarvane/decoder/video/thumbnail.hpp"
#include "tarvane/decoder/video/video_decoder.hpp"
#include "video/video_media.hpp"

using namespace tarvane::decoder;
using namespace tarvane::decoder::video;
using namespace tarvane::decoder::video::testing;

namespace {

// The largest step of a row's mean level from the mean of the rows above and
// below it: near 0 for a smooth picture, 40 or more for the fixtures'
// alternating lines.
double comb_step(std::uint32_t width, std::uint32_t height,
                 const std::function<int(std::uint32_t, std::uint32_t)>& level) {
  const auto row_mean = [&](std::uint32_t y) {
    double sum = 0;
    for (std::uint32_t x = 0; x < width; ++x) sum += level(x, y);
    return sum / width;
  };
  double most = 0;
  for (std::uint32_t y = 1; y + 1 < height; ++y) {
    most = std::max(most, std::abs(row_mean(y) - (row_mean(y - 1) + row_mean(y + 1)) / 2));
  }
  return most;
}

struct LinesCase {
  const char* file;
  bool lines_kept;  // a progressive picture's alternating lines are its own
};
const LinesCase kLinesCases[] = {{"fields.mp4", false}, {"lines.mp4", true}};

}  // namespace

TEST(Interlaced, DecodedPicturesAreProgressive) {
  for (const LinesCase& c : kLinesCases) {
    auto decoder = VideoDecoder::open(media(c.file), HwAccel::Software);
    ASSERT_TRUE(decoder.has_value()) << c.file << ": " << decoder.error().message();
    // The first picture and one reached by a seek past it.
    for (const std::int64_t frame : {0, 7}) {
      auto picture = decoder->decode_at(decoder->ticks_to_stream_ts(frame, 25, 1));
      ASSERT_TRUE(picture.has_value() && picture->has_value()) << c.file << " frame " << frame;
      const VideoFrame& f = **picture;
      const double found = comb_step(f.width, f.height, [&](std::uint32_t x, std::uint32_t y) {
        return f.planes[0].data[y * static_cast<std::size_t>(f.planes[0].stride) + x];
      });
      if (c.lines_kept) {
        EXPECT_GT(found, 35) << c.file << " frame " << frame;
      } else {
        EXPECT_LT(found, 8) << c.file << " frame " << frame;
      }
    }
  }
}

TEST(Interlaced, ThumbnailsAreProgressive) {
  for (const LinesCase& c : kLinesCases) {
    auto image = decode_thumbnail(media(c.file), 64, 48);
    ASSERT_TRUE(image.has_value()) << c.file << ": " << image.error().message();
    const double found =
        comb_step(image->width, image->height, [&](std::uint32_t x, std::uint32_t y) {
          return image->pixels[(static_cast<std::size_t>(y) * image->width + x) * 4];
        });
    if (c.lines_kept) {
      EXPECT_GT(found, 35) << c.file;
    } else {
      EXPECT_LT(found, 8) << c.file;
    }
  }
}
