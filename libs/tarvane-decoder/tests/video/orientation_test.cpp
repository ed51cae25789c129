// Pictures turned by a track's display matrix or a photo's EXIF orientation
// come out upright, and anamorphic ones in square pixels, at their shown
// size, wherever they are read.

#include <gtest/gtest.h>

#include <vector>

#include "tarvane/decoder/video/strip.hpp"
#include "tarvane/decoder/video/thumbnail.hpp"
#include "tarvane/decoder/video/video_decoder.hpp"
#include "tarvane/probe/probe.hpp"
#include "video/video_media.hpp"

using namespace tarvane::decoder;
using namespace tarvane::decoder::video;
using namespace tarvane::decoder::video::testing;

namespace {

enum class Quarter { TopLeft, TopRight, BottomLeft, BottomRight };

struct Case {
  const char* file;
  std::uint32_t width, height;  // as shown
  Quarter red;                  // the red quarter of the fixture, as shown
  // Chooses the path through the tests: stills skip the VideoDecoder and filmstrip checks and are
  // read with decode_still_image instead of decode_thumbnail.
  bool video;
};

// The quarter whose centre is bright in `level(x, y)`; the fixture is red
// there and black elsewhere.
template <class Level>
std::optional<Quarter> bright_quarter(std::uint32_t width, std::uint32_t height, Level level) {
  // Sampling the middle of each quarter keeps clear of the edges, where scaling and chroma
  // subsampling blend red into black. For a 32 × 16 picture the points are (8, 4), (24, 4), (8,
  // 12) and (24, 12).
  const std::pair<Quarter, std::pair<std::uint32_t, std::uint32_t>> centres[] = {
      {Quarter::TopLeft, {width / 4, height / 4}},
      {Quarter::TopRight, {3 * width / 4, height / 4}},
      {Quarter::BottomLeft, {width / 4, 3 * height / 4}},
      {Quarter::BottomRight, {3 * width / 4, 3 * height / 4}},
  };
  std::optional<Quarter> found;
  for (const auto& [quarter, at] : centres) {
    if (level(at.first, at.second) > 60) {
      // A second bright quarter gives no answer, just as no bright quarter does. An evenly red
      // picture therefore fails the comparison instead of passing as the first quarter tried.
      if (found) return std::nullopt;
      found = quarter;
    }
  }
  return found;
}

std::optional<Quarter> red_quarter(const RgbaImage& image) {
  return bright_quarter(image.width, image.height, [&](std::uint32_t x, std::uint32_t y) {
    // Reads the red channel of tightly packed four-byte pixels, with no padding between rows. The
    // cast comes before the multiplication so that the index is computed in size_t.
    return image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
  });
}

// Sizes and quarters are those after turning. The plain 32 × 16 picture has red at top left; a
// clockwise quarter turn makes it 16 × 32 with red at top right. Transposing also swaps the sides
// but leaves red at top left, so there the size shows that the turn took place.
const Case kCases[] = {
    {"quarter.mp4", 32, 16, Quarter::TopLeft, true},
    {"rot90.mp4", 16, 32, Quarter::TopRight, true},
    {"rot180.mp4", 32, 16, Quarter::BottomRight, true},
    {"rot270.mp4", 16, 32, Quarter::BottomLeft, true},
    {"mirror.mp4", 32, 16, Quarter::TopRight, true},
    {"transposed.mp4", 16, 32, Quarter::TopLeft, true},
    {"quarter.jpg", 32, 16, Quarter::TopLeft, false},
    {"exif6.jpg", 16, 32, Quarter::TopRight, false},
    {"exif3.jpg", 32, 16, Quarter::BottomRight, false},
    {"anamorphic.mp4", 32, 16, Quarter::TopLeft, true},
    {"anamorphic-rot90.mp4", 16, 32, Quarter::TopRight, true},
};

}  // namespace

// Covers videos and stills alike, since the probe must report sides already swapped by a quarter
// turn and widths already corrected for pixel shape.
TEST(Orientation, ProbedSizeIsTheShownSize) {
  for (const Case& c : kCases) {
    auto info = tarvane::probe::probe(media(c.file));
    ASSERT_TRUE(info.has_value()) << c.file << ": " << info.error().message();
    EXPECT_EQ(info->width, c.width) << c.file;
    EXPECT_EQ(info->height, c.height) << c.file;
  }
}

TEST(Orientation, DecodedFramesAreUpright) {
  for (const Case& c : kCases) {
    if (!c.video) continue;
    auto decoder = VideoDecoder::open(media(c.file), HwAccel::Software);
    ASSERT_TRUE(decoder.has_value()) << c.file << ": " << decoder.error().message();
    EXPECT_EQ(decoder->width(), c.width) << c.file;
    EXPECT_EQ(decoder->height(), c.height) << c.file;
    auto frame = decoder->decode_at(decoder->ticks_to_stream_ts(0, 25, 1));
    // The outer value is missing when decoding failed, the inner one when there is no picture at
    // that time; both must be present before the double dereference.
    ASSERT_TRUE(frame.has_value() && frame->has_value()) << c.file;
    const VideoFrame& f = **frame;
    ASSERT_EQ(f.width, c.width) << c.file;
    ASSERT_EQ(f.height, c.height) << c.file;
    for (std::size_t p = 0; p < 3; ++p) {
      const std::uint32_t rows = p == 0 ? c.height : c.height / 2;
      // Rows may be padded, so the size is checked against the stride and not the width. This also
      // has to hold before the samples below are indexed.
      ASSERT_EQ(f.planes[p].data.size(), static_cast<std::size_t>(f.planes[p].stride) * rows);
    }
    // Coordinates are halved because V has one sample for each 2 × 2 block: luma point (24, 4)
    // reads V at (12, 2). The byte is promoted to int before 128 is taken off, so black gives
    // about 0 and red about 240 - 128 = 112, either side of the threshold of 60.
    const auto red = bright_quarter(c.width, c.height, [&](std::uint32_t x, std::uint32_t y) {
      // Red's luma is 81, black's 16; its V sample is far above neutral.
      return f.planes[2].data[(y / 2) * static_cast<std::size_t>(f.planes[2].stride) + x / 2] - 128;
    });
    EXPECT_EQ(red, c.red) << c.file;
  }
}

TEST(Orientation, TenBitPicturesConvertedSmallerAreUpright) {
  // Converted straight to a smaller shown size, as for the preview.
  const Case cases[] = {
      {"quarter10.mp4", 16, 8, Quarter::TopLeft, true},
      {"rot90-10.mp4", 8, 16, Quarter::TopRight, true},
      {"anamorphic10.mp4", 16, 8, Quarter::TopLeft, true},
  };
  for (const Case& c : cases) {
    auto decoder = VideoDecoder::open(media(c.file), HwAccel::Software);
    ASSERT_TRUE(decoder.has_value()) << c.file << ": " << decoder.error().message();
    // The size is given as shown, after the turn: the quarter-turned clip asks for 8 × 16, not 16
    // × 8. It must be set before the decode it is to affect.
    decoder->set_converted_size(c.width, c.height);
    auto frame = decoder->decode_at(decoder->ticks_to_stream_ts(0, 25, 1));
    ASSERT_TRUE(frame.has_value() && frame->has_value()) << c.file;
    const VideoFrame& f = **frame;
    ASSERT_EQ(f.width, c.width) << c.file;
    ASSERT_EQ(f.height, c.height) << c.file;
    // The quarter is looked for at the converted size, so for 16 × 8 the top left centre (4, 2)
    // reads V at (2, 1).
    const auto red = bright_quarter(c.width, c.height, [&](std::uint32_t x, std::uint32_t y) {
      return f.planes[2].data[(y / 2) * static_cast<std::size_t>(f.planes[2].stride) + x / 2] - 128;
    });
    EXPECT_EQ(red, c.red) << c.file;
  }
}

TEST(Orientation, ThumbnailsStillsAndStripsAreUpright) {
  for (const Case& c : kCases) {
    // Fitted into a box half the shown size.
    auto image = c.video ? decode_thumbnail(media(c.file), c.width / 2, c.height / 2)
                         : decode_still_image(media(c.file), c.width / 2, c.height / 2);
    ASSERT_TRUE(image.has_value()) << c.file << ": " << image.error().message();
    // The box has the shown proportions, so an upright picture fills it exactly. A 32 × 16 picture
    // left unturned would fit an 8 × 16 box as 8 × 4 and fail here.
    EXPECT_EQ(image->width, c.width / 2) << c.file;
    EXPECT_EQ(image->height, c.height / 2) << c.file;
    EXPECT_EQ(red_quarter(*image), c.red) << c.file;
    if (!c.video) continue;
    std::vector<RgbaImage> strip;
    const double targets[] = {0.5};
    // The 64 × 64 box is larger than each shown size, and the expected sizes below are the shown
    // ones: a strip picture is not enlarged to fill its box.
    auto done = decode_filmstrip(media(c.file), targets, 64, 64,
                                 [&](std::size_t, RgbaImage picture) { strip.push_back(picture); });
    ASSERT_TRUE(done.has_value()) << c.file << ": " << done.error().message();
    // Must stop the test on a mismatch, because strip[0] is read next.
    ASSERT_EQ(strip.size(), 1U) << c.file;
    EXPECT_EQ(strip[0].width, c.width) << c.file;
    EXPECT_EQ(strip[0].height, c.height) << c.file;
    EXPECT_EQ(red_quarter(strip[0]), c.red) << c.file;
  }
}
