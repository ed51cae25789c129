// Damaged and misnamed files: every operation returns a value or an error,
// never crashes or hangs (run under AddressSanitizer).

#include <gtest/gtest.h>

#include "tarvane/decoder/video/strip.hpp"
#include "tarvane/decoder/video/thumbnail.hpp"
#include "tarvane/decoder/video/video_decoder.hpp"
#include "video/video_media.hpp"

using namespace tarvane::decoder;
using namespace tarvane::decoder::video;
using namespace tarvane::decoder::video::testing;

TEST(DamagedMedia, EveryOperationEndsWithAValueOrAnError) {
  const double targets[] = {0.0, 0.5, 1.0, 1.5, 3.0};
  for (const char* name : {"damaged-grey.mp4", "damaged-grey.ts", "damaged-grey.webm"}) {
    auto decoder = VideoDecoder::open(media(name), HwAccel::Software);
    if (decoder) {
      int answered = 0;
      for (int i : {0, 10, 20, 25, 30, 49, 5, 40}) {
        auto frame = decoder->decode_at(decoder->ticks_to_stream_ts(i, 25, 1));
        if (frame && frame->has_value()) ++answered;
      }
      // The undamaged start still decodes.
      EXPECT_GT(answered, 0) << name;
    }
    (void)decode_thumbnail(media(name), 16, 16);
    (void)decode_still_image(media(name), 16, 16);
    int pictures = 0;
    (void)decode_filmstrip(media(name), targets, 16, 16,
                           [&](std::size_t, RgbaImage) { ++pictures; });
    EXPECT_LE(pictures, 5);
  }
}

TEST(DamagedMedia, ContentDecidesNotTheExtension) {
  // A video named .png shows its first picture; a picture named .mp4 is a
  // one-frame video.
  auto still = decode_still_image(media("movie.png"), 64, 64);
  ASSERT_TRUE(still.has_value()) << still.error().message();
  EXPECT_EQ(still->width, 64u);
  auto decoder = VideoDecoder::open(media("picture.mp4"), HwAccel::Software);
  ASSERT_TRUE(decoder.has_value()) << decoder.error().message();
  auto frame = decoder->decode_at(decoder->ticks_to_stream_ts(0, 25, 1));
  ASSERT_TRUE(frame.has_value() && frame->has_value());
  EXPECT_EQ((*frame)->layout(), FrameLayout::Rgba);
}
