#include "video/frame_convert.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace tarvane::decoder;
using namespace tarvane::decoder::video;

namespace {

// A 4x4 YUV420P picture whose row r of every plane holds the value 10 × (r + 1) + plane.
tarvane::av::FramePtr make_frame() {
  tarvane::av::FramePtr frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = 4;
  frame->height = 4;
  frame->pts = 77;
  EXPECT_GE(av_frame_get_buffer(frame.get(), 32), 0);
  for (int p = 0; p < 3; ++p) {
    const int rows = p == 0 ? 4 : 2;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < frame->linesize[p]; ++c)
        frame->data[p][r * frame->linesize[p] + c] = static_cast<std::uint8_t>(10 * (r + 1) + p);
    }
  }
  return frame;
}

}  // namespace

TEST(FromAvFrame, BottomUpPlanesAreCopiedRowByRow) {
  auto frame = make_frame();
  const int strides[] = {frame->linesize[0], frame->linesize[1], frame->linesize[2]};
  // Present the same buffer bottom-up: data at the last row, negative line size.
  for (int p = 0; p < 3; ++p) {
    const int rows = p == 0 ? 4 : 2;
    frame->data[p] += (rows - 1) * frame->linesize[p];
    frame->linesize[p] = -frame->linesize[p];
  }
  auto converted = detail::from_av_frame(*frame);
  ASSERT_TRUE(converted.has_value()) << converted.error().message();
  EXPECT_EQ(converted->pts, 77);
  for (int p = 0; p < 3; ++p) {
    const FramePlane& plane = converted->planes[static_cast<std::size_t>(p)];
    const int rows = p == 0 ? 4 : 2;
    EXPECT_EQ(plane.stride, strides[p]);
    ASSERT_EQ(plane.data.size(), static_cast<std::size_t>(strides[p] * rows));
    for (int r = 0; r < rows; ++r) {
      // Row 0 of the result is the last row of the buffer.
      EXPECT_EQ(plane.data[static_cast<std::size_t>(r * strides[p])], 10 * (rows - r) + p)
          << p << "," << r;
    }
  }
}

TEST(FromAvFrame, OddSizesKeepTheirLastChromaRow) {
  tarvane::av::FramePtr frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = 5;
  frame->height = 3;
  frame->pts = 1;
  ASSERT_GE(av_frame_get_buffer(frame.get(), 32), 0);
  for (int p = 0; p < 3; ++p) {
    for (int r = 0; r < (p == 0 ? 3 : 2); ++r) frame->data[p][r * frame->linesize[p]] = 50 + r;
  }
  auto converted = detail::from_av_frame(*frame);
  ASSERT_TRUE(converted.has_value()) << converted.error().message();
  EXPECT_EQ(converted->width, 5u);
  EXPECT_EQ(converted->height, 3u);
  for (int p = 0; p < 3; ++p) {
    const FramePlane& plane = converted->planes[static_cast<std::size_t>(p)];
    const int rows = p == 0 ? 3 : 2;
    ASSERT_EQ(plane.data.size(), static_cast<std::size_t>(plane.stride * rows)) << p;
    EXPECT_EQ(plane.data[static_cast<std::size_t>((rows - 1) * plane.stride)], 50 + rows - 1) << p;
  }
}

TEST(FromAvFrame, Refusals) {
  auto no_pts = make_frame();
  no_pts->pts = AV_NOPTS_VALUE;
  EXPECT_EQ(detail::from_av_frame(*no_pts).error().message(),
            "unsupported: decoded frame has no PTS");
  auto other = make_frame();
  other->format = AV_PIX_FMT_YUV444P;
  EXPECT_EQ(detail::from_av_frame(*other).error().message(),
            "unsupported: pixel format yuv444p not supported after decode");
}

// A picture whose luma plane is over a megabyte, written into the buffers
// of one done with (filled with other samples): every byte arrives, the last
// ones of a plane that does not end on a whole 64 bytes included.
TEST(FromAvFrame, LargePicturesWrittenOverSpentBuffersArriveByteForByte) {
  tarvane::av::FramePtr frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = 2050;
  frame->height = 1027;  // odd: rows of 2080 bytes end 32 bytes past a multiple of 64
  frame->pts = 5;
  ASSERT_GE(av_frame_get_buffer(frame.get(), 32), 0);
  const auto fill = [&frame](int seed) {
    for (int p = 0; p < 3; ++p) {
      const int rows = p == 0 ? frame->height : (frame->height + 1) / 2;
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < frame->linesize[p]; ++c)
          frame->data[p][r * frame->linesize[p] + c] =
              static_cast<std::uint8_t>(c * 7 + r * 13 + p + seed);
      }
    }
  };
  fill(0);
  auto spent = detail::from_av_frame(*frame);
  ASSERT_TRUE(spent.has_value()) << spent.error().message();
  ASSERT_GE(spent->planes[0].data.size(), std::size_t{1} << 20);
  fill(101);
  auto again = detail::from_av_frame(*frame, std::move(*spent));
  ASSERT_TRUE(again.has_value()) << again.error().message();
  for (int p = 0; p < 3; ++p) {
    const int rows = p == 0 ? frame->height : (frame->height + 1) / 2;
    const auto bytes =
        static_cast<std::size_t>(frame->linesize[p]) * static_cast<std::size_t>(rows);
    const std::vector<std::uint8_t>& data = again->planes[static_cast<std::size_t>(p)].data;
    ASSERT_EQ(data.size(), bytes) << p;
    EXPECT_EQ(std::memcmp(data.data(), frame->data[p], bytes), 0) << p;
  }
}
