/*
 * Checks scale_yuv420p on synthetic pictures, without decoding any media. A helper builds flat
 * planes with a distinct level in each and a contrasting value in the row padding, so a mixed-up
 * plane or a padding byte read as picture shows up in the output. The tests resize such pictures,
 * ask for the size they already have, pass malformed input and odd targets, and hand back a used
 * picture for its memory. Refusals are compared by their exact message text, so rewording an error
 * breaks them.
 */
#include "tarvane/decoder/video/scale.hpp"

#include <gtest/gtest.h>

#include <tuple>

using namespace tarvane::decoder;
using namespace tarvane::decoder::video;

namespace {

// A flat YUV 4:2:0 picture whose rows are padded to `pad` extra bytes.
VideoFrame flat_frame(std::uint32_t width, std::uint32_t height, std::uint32_t pad = 0) {
  // The format is left at its default, which these tests take to be Yuv420p; the refusal cases
  // overwrite it.
  VideoFrame frame;
  frame.width = width;
  frame.height = height;
  frame.pts = 1234;
  frame.full_range = true;
  const std::uint8_t levels[] = {90, 60, 200};
  for (int p = 0; p < 3; ++p) {
    // Chroma sides round up so that an odd last column or row keeps its sample: 1279 gives (1279 +
    // 1) / 2 = 640, where plain halving would give 639.
    const std::uint32_t w = p == 0 ? width : (width + 1) / 2;
    const std::uint32_t h = p == 0 ? height : (height + 1) / 2;
    const std::uint32_t stride = w + pad;
    FramePlane plane{std::vector<std::uint8_t>(static_cast<std::size_t>(stride) * h, 0),
                     static_cast<std::int32_t>(stride)};
    for (std::uint32_t r = 0; r < h; ++r) {
      for (std::uint32_t c = 0; c < w; ++c) plane.data[r * stride + c] = levels[p];
      // Padding bytes hold a different value that must never reach the output.
      for (std::uint32_t c = w; c < stride; ++c) plane.data[r * stride + c] = 255;
    }
    frame.planes.push_back(std::move(plane));
  }
  return frame;
}

}  // namespace

TEST(ScaleYuv420p, ResizesEveryPlane) {
  // An odd source has chroma for its last column and row (1279 × 719: 640 × 360).
  for (auto [width, height, pad] : {std::tuple{1920u, 1080u, 0u}, std::tuple{1920u, 1080u, 40u},
                                    std::tuple{1279u, 719u, 0u}, std::tuple{1279u, 719u, 3u}}) {
    // Any weighted average of a flat plane is the same level, so exact equality can be asked for
    // whatever filter is used. With a pad of 3 the strides are 1282 for luma and 643 for chroma.
    const VideoFrame source = flat_frame(width, height, pad);
    auto scaled = scale_yuv420p(source, 1280, 720);
    ASSERT_TRUE(scaled.has_value()) << scaled.error().message();
    EXPECT_EQ(scaled->width, 1280u);
    EXPECT_EQ(scaled->height, 720u);
    EXPECT_EQ(scaled->pts, 1234);
    EXPECT_TRUE(scaled->full_range);
    EXPECT_EQ(scaled->layout(), FrameLayout::Yuv420p);
    ASSERT_EQ(scaled->planes.size(), 3u);
    const std::uint8_t levels[] = {90, 60, 200};
    for (int p = 0; p < 3; ++p) {
      const FramePlane& plane = scaled->planes[static_cast<std::size_t>(p)];
      const std::uint32_t w = p == 0 ? 1280 : 640;
      const std::uint32_t h = p == 0 ? 720 : 360;
      ASSERT_GE(plane.stride, static_cast<std::int32_t>(w));
      // The output may pad its rows, so the stride is only bounded from below, while the buffer
      // must hold exactly stride times rows.
      ASSERT_EQ(plane.data.size(), static_cast<std::size_t>(plane.stride) * h);
      // Steps of 7 rows and 5 columns sample the plane instead of checking each byte.
      for (std::uint32_t r = 0; r < h; r += 7) {
        for (std::uint32_t c = 0; c < w; c += 5) {
          ASSERT_EQ(plane.data[r * static_cast<std::size_t>(plane.stride) + c], levels[p])
              << width << "x" << height << " pad " << pad << " plane " << p << " at " << c << "," << r;
        }
      }
    }
  }
}

TEST(ScaleYuv420p, SameSizeIsACopy) {
  const VideoFrame source = flat_frame(64, 48, 16);
  auto copy = scale_yuv420p(source, 64, 48);
  ASSERT_TRUE(copy.has_value());
  // Whole buffers are compared, padding included: the luma stride of 64 + 16 = 80 must survive, so
  // the rows are not repacked.
  EXPECT_EQ(copy->planes[0].data, source.planes[0].data);
  EXPECT_EQ(copy->planes[2].stride, source.planes[2].stride);
  EXPECT_EQ(copy->pts, source.pts);
}

TEST(ScaleYuv420p, Refusals) {
  VideoFrame nv12 = flat_frame(64, 48);
  // Just the label changes and the three planes stay, so the refusal must come from the format.
  // The case asking for 64 × 48 shows that the format is checked even when no resizing is needed.
  nv12.format = FrameLayout::Nv12;
  VideoFrame rgba = flat_frame(64, 48);
  rgba.format = FrameLayout::Rgba;
  VideoFrame two_planes = flat_frame(64, 48);
  two_planes.planes.pop_back();
  VideoFrame short_plane = flat_frame(64, 48);
  // A 64 × 48 picture needs 32 × 24 = 768 bytes in this plane.
  short_plane.planes[1].data.resize(10);
  VideoFrame narrow_stride = flat_frame(64, 48);
  // The buffer is still large enough, but a stride of 8 cannot hold a row of 64 samples.
  narrow_stride.planes[0].stride = 8;
  const std::string not_even = "unsupported: scale_yuv420p target must be non-zero and even";
  struct Case {
    // Points at the pictures declared in this test, which must outlive the table.
    const VideoFrame* frame;
    std::uint32_t w, h;
    std::string text;
  };
  const VideoFrame plain = flat_frame(64, 48);
  const Case cases[] = {
      {&nv12, 32, 24, "unsupported: scale_yuv420p requires YUV420P input"},
      {&nv12, 64, 48, "unsupported: scale_yuv420p requires YUV420P input"},
      {&rgba, 64, 48, "unsupported: scale_yuv420p requires YUV420P input"},
      {&plain, 641, 360, not_even},
      {&plain, 0, 360, not_even},
      {&plain, 640, 361, not_even},
      {&two_planes, 32, 24, "unsupported: YUV420P frame missing planes"},
      {&short_plane, 32, 24, "unsupported: YUV420P plane too small"},
      {&narrow_stride, 32, 24, "unsupported: YUV420P plane too small"},
  };
  for (const Case& c : cases) {
    auto scaled = scale_yuv420p(*c.frame, c.w, c.h);
    ASSERT_FALSE(scaled.has_value()) << c.text;
    EXPECT_EQ(scaled.error().message(), c.text);
  }
}

TEST(ScaleYuv420p, WritesIntoTheMemoryOfASpentPicture) {
  const VideoFrame source = flat_frame(1920, 1080, 40);
  auto fresh = scale_yuv420p(source, 1280, 720);
  // Scaled to the same target, so its buffers already have the size the next result needs.
  auto spent = scale_yuv420p(flat_frame(1920, 1080), 1280, 720);
  ASSERT_TRUE(fresh && spent);
  std::vector<const std::uint8_t*> memory;
  // The addresses are noted before the picture is moved from, as its planes can't be relied on
  // afterwards.
  for (const FramePlane& plane : spent->planes) memory.push_back(plane.data.data());
  auto again = scale_yuv420p(source, 1280, 720, std::move(*spent));
  ASSERT_TRUE(again.has_value());
  ASSERT_EQ(again->planes.size(), 3u);
  for (std::size_t p = 0; p < 3; ++p) {
    EXPECT_EQ(again->planes[p].stride, fresh->planes[p].stride) << p;
    EXPECT_EQ(again->planes[p].data, fresh->planes[p].data) << p;
    // Equal addresses show that the result was written into the spent buffers and not into newly
    // allocated ones.
    EXPECT_EQ(again->planes[p].data.data(), memory[p]) << p;
  }
}
