#include "frame_buffers.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace tarvane::engine {
namespace {

// A YUV 4:2:0 frame whose sample at (x, y) of plane p is a fixed function of
// p, x and y, with `pad` padding bytes (0xEE) at the end of every row.
DecodedFrame yuv_frame(std::uint32_t w, std::uint32_t h, std::uint32_t pad = 0) {
  DecodedFrame f;
  f.width = w;
  f.height = h;
  f.format = FrameFormat::Yuv420p;
  f.pts = 42;
  const std::uint32_t cw = (w + 1) / 2;
  const std::uint32_t ch = (h + 1) / 2;
  const std::uint32_t widths[3] = {w, cw, cw};
  const std::uint32_t heights[3] = {h, ch, ch};
  for (int p = 0; p < 3; ++p) {
    FramePlane plane;
    plane.stride = static_cast<std::int32_t>(widths[p] + pad);
    plane.data.assign(std::size_t{widths[p] + pad} * heights[p], 0xEE);
    for (std::uint32_t y = 0; y < heights[p]; ++y) {
      for (std::uint32_t x = 0; x < widths[p]; ++x) {
        plane.data[y * (widths[p] + pad) + x] = static_cast<std::uint8_t>(p * 71 + x * 3 + y * 7);
      }
    }
    f.planes.push_back(std::move(plane));
  }
  return f;
}

DecodedFrame flat_yuv(std::uint8_t y, std::uint8_t u, std::uint8_t v, bool full_range) {
  DecodedFrame f;
  f.width = 2;
  f.height = 2;
  f.format = FrameFormat::Yuv420p;
  f.full_range = full_range;
  f.planes = {FramePlane{{y, y, y, y}, 2}, FramePlane{{u}, 1}, FramePlane{{v}, 1}};
  return f;
}

std::string preview_text(const EngineError& e) {
  EXPECT_EQ(e.kind(), EngineErrorKind::Preview);
  return e.message();
}

TEST(FrameBuffers, PackDropsRowPaddingAndUnpackRestoresPlanes) {
  const auto frame = yuv_frame(1280, 720, 64);
  ASSERT_EQ(frame.planes[0].stride, 1344);
  auto packed = pack_yuv420p(frame);
  ASSERT_TRUE(packed.has_value()) << packed.error().message();
  EXPECT_EQ(packed->size(), 1'382'400U);
  // Rows follow one another without the padding; U starts right after Y.
  for (std::uint32_t y : {0U, 1U, 719U}) {
    for (std::uint32_t x : {0U, 1279U}) {
      EXPECT_EQ((*packed)[y * 1280 + x], frame.planes[0].data[y * 1344 + x]);
    }
  }
  EXPECT_EQ((*packed)[1280 * 720 + 640 + 5], frame.planes[1].data[704 + 5]);
  EXPECT_EQ(packed->back(), frame.planes[2].data[359 * 704 + 639]);

  auto unpacked = unpack_yuv420p(*packed, 1280, 720);
  ASSERT_TRUE(unpacked.has_value());
  EXPECT_EQ(unpacked->format, FrameFormat::Yuv420p);
  EXPECT_EQ(unpacked->pts, 0);
  EXPECT_FALSE(unpacked->full_range);
  ASSERT_EQ(unpacked->planes.size(), 3U);
  const std::int32_t strides[3] = {1280, 640, 640};
  for (int p = 0; p < 3; ++p) {
    const auto& plane = unpacked->planes[p];
    EXPECT_EQ(plane.stride, strides[p]);
    const std::uint32_t rows = p == 0 ? 720 : 360;
    ASSERT_EQ(plane.data.size(), std::size_t{static_cast<std::uint32_t>(strides[p])} * rows);
    for (std::uint32_t y = 0; y < rows; y += 97) {
      for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(strides[p]); x += 13) {
        ASSERT_EQ(plane.data[y * strides[p] + x], frame.planes[p].data[y * frame.planes[p].stride + x]);
      }
    }
  }
  // Packing the unpacked frame gives the same bytes.
  auto again = pack_yuv420p(*unpacked);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *packed);
}

TEST(FrameBuffers, OddSizesPackWithTheirLastChromaColumnAndRow) {
  const auto frame = yuv_frame(1279, 719, 5);
  auto packed = pack_yuv420p(frame);
  ASSERT_TRUE(packed.has_value()) << packed.error().message();
  // 1279 × 719 luma, then two chroma planes of 640 × 360.
  ASSERT_EQ(packed->size(), 1279U * 719 + 2 * 640 * 360);
  EXPECT_EQ((*packed)[1279U * 719 + 639], frame.planes[1].data[639]);
  EXPECT_EQ(packed->back(), frame.planes[2].data[359 * 645 + 639]);
  auto unpacked = unpack_yuv420p(*packed, 1279, 719);
  ASSERT_TRUE(unpacked.has_value()) << unpacked.error().message();
  EXPECT_EQ(unpacked->planes[1].stride, 640);
  auto again = pack_yuv420p(*unpacked);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *packed);
  // Unpacked from a buffer the frame may take, the planes are the same.
  auto taken = unpack_yuv420p(Yuv420pBuffer(*packed), 1279, 719);
  ASSERT_TRUE(taken.has_value()) << taken.error().message();
  EXPECT_EQ(pack_yuv420p(*taken), again);
  // The CPU conversion reads the last half block's own chroma.
  auto rgba = frame_to_rgba(*unpacked);
  ASSERT_TRUE(rgba.has_value()) << rgba.error().message();
  EXPECT_EQ(rgba->bytes.size(), 1279U * 719 * 4);
}

TEST(FrameBuffers, CopiesDropRowPaddingAndTakeTheMemoryGiven) {
  // An odd-sized frame with padded rows copies to planes without padding,
  // written into the planes of the picture given, and packs to the same bytes.
  const auto frame = yuv_frame(1279, 719, 5);
  DecodedFrame spent = yuv_frame(1280, 720, 64);
  const std::uint8_t* const luma = spent.planes[0].data.data();
  auto copy = copy_frame(frame, std::move(spent));
  ASSERT_TRUE(copy.has_value()) << copy.error().message();
  EXPECT_EQ(copy->planes[0].data.data(), luma);
  EXPECT_EQ(std::tie(copy->width, copy->height, copy->pts), std::tie(frame.width, frame.height, frame.pts));
  const std::int32_t strides[3] = {1279, 640, 640};
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(copy->planes[p].stride, strides[p]);
    EXPECT_EQ(copy->planes[p].data.size(), std::size_t{static_cast<std::uint32_t>(strides[p])} * (p == 0 ? 719 : 360));
  }
  EXPECT_EQ(pack_yuv420p(*copy), pack_yuv420p(frame));
}

TEST(FrameBuffers, PackRefusals) {
  struct Case {
    const char* name;
    DecodedFrame frame;
    std::string error;
  };
  auto nv12 = yuv_frame(4, 4);
  nv12.format = FrameFormat::Nv12;
  auto missing = yuv_frame(4, 4);
  missing.planes.pop_back();
  auto short_v = yuv_frame(4, 4);
  short_v.planes[2].data.pop_back();
  auto negative = yuv_frame(4, 4);
  negative.planes[0].stride = -4;
  auto narrow = yuv_frame(4, 4);
  narrow.planes[1].stride = 1;
  std::vector<Case> cases;
  cases.push_back({"nv12", nv12, "preview: expected YUV420P for cache pack"});
  cases.push_back({"zero height", yuv_frame(1280, 0), "preview: invalid YUV420P dimensions"});
  cases.push_back({"two planes", missing, "preview: YUV420P frame missing planes"});
  cases.push_back({"short last row", short_v, "preview: YUV420P plane row out of bounds"});
  cases.push_back({"negative stride", negative, "preview: YUV420P plane row out of bounds"});
  cases.push_back({"stride below width", narrow, "preview: YUV420P plane row out of bounds"});
  for (const auto& c : cases) {
    auto packed = pack_yuv420p(c.frame);
    ASSERT_FALSE(packed.has_value()) << c.name;
    EXPECT_EQ(preview_text(packed.error()), c.error) << c.name;
  }
}

TEST(FrameBuffers, UnpackRefusesWrongLength) {
  const std::vector<std::uint8_t> bytes(1280 * 720 * 3 / 2 - 1);
  auto unpacked = unpack_yuv420p(bytes, 1280, 720);
  ASSERT_FALSE(unpacked.has_value());
  EXPECT_EQ(preview_text(unpacked.error()), "preview: packed YUV is 1382399 bytes, expected 1382400");
  // Sizes are computed in 64 bits: a huge claimed size cannot wrap around to match.
  auto huge = unpack_yuv420p(bytes, 0xFFFFFFFFU, 0xFFFFFFFFU);
  ASSERT_FALSE(huge.has_value());
  EXPECT_EQ(preview_text(huge.error()),
            "preview: packed YUV is 1382399 bytes, expected 18446744073709551615");
}

TEST(FrameBuffers, SplitsNv12Chroma) {
  DecodedFrame f;
  f.format = FrameFormat::Nv12;
  f.width = 4;
  f.height = 2;
  f.planes = {FramePlane{std::vector<std::uint8_t>(8, 16), 4}, FramePlane{{10, 20, 11, 21}, 4}};
  auto split = split_nv12_chroma(f);
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ(split->u, (std::vector<std::uint8_t>{10, 11}));
  EXPECT_EQ(split->v, (std::vector<std::uint8_t>{20, 21}));

  auto planes = frame_to_yuv_planes(f);
  ASSERT_TRUE(planes.has_value());
  EXPECT_EQ(planes->u, split->u);
  EXPECT_EQ(planes->v, split->v);
  EXPECT_EQ(planes->u_stride, 2U);
  EXPECT_EQ(planes->v_stride, 2U);
  EXPECT_EQ(planes->y_stride, 4U);
  EXPECT_EQ(planes->y, f.planes[0].data);
}

TEST(FrameBuffers, SplitsOddNv12Chroma) {
  DecodedFrame f;
  f.format = FrameFormat::Nv12;
  f.width = 3;
  f.height = 3;
  f.planes = {FramePlane{std::vector<std::uint8_t>(9, 16), 3},
              FramePlane{{10, 20, 11, 21, 12, 22, 13, 23}, 4}};
  auto split = split_nv12_chroma(f);
  ASSERT_TRUE(split.has_value()) << split.error().message();
  EXPECT_EQ(split->u, (std::vector<std::uint8_t>{10, 11, 12, 13}));
  EXPECT_EQ(split->v, (std::vector<std::uint8_t>{20, 21, 22, 23}));
}

TEST(FrameBuffers, Nv12Refusals) {
  auto base = [] {
    DecodedFrame f;
    f.format = FrameFormat::Nv12;
    f.width = 8;
    f.height = 4;
    f.planes = {FramePlane{std::vector<std::uint8_t>(32, 16), 8}, FramePlane{std::vector<std::uint8_t>(16, 128), 8}};
    return f;
  };
  auto yuv = base();
  yuv.format = FrameFormat::Yuv420p;
  auto one_plane = base();
  one_plane.planes.pop_back();
  auto short_chroma = base();
  short_chroma.planes[1].data.pop_back();
  auto negative = base();
  negative.planes[1].stride = -8;
  auto short_luma = base();
  short_luma.planes[0].data.resize(31);
  struct Case {
    const char* name;
    DecodedFrame frame;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"yuv", yuv, "preview: expected NV12 frame"},
      {"zero height", [&] { auto f = base(); f.height = 0; return f; }(), "preview: invalid NV12 dimensions"},
      {"one plane", one_plane, "preview: NV12 frame missing chroma plane"},
      {"short chroma", short_chroma, "preview: NV12 chroma row out of bounds"},
      {"negative stride", negative, "preview: NV12 chroma row out of bounds"},
  };
  for (const auto& c : cases) {
    auto split = split_nv12_chroma(c.frame);
    ASSERT_FALSE(split.has_value()) << c.name;
    EXPECT_EQ(preview_text(split.error()), c.error) << c.name;
  }
  auto planes = frame_to_yuv_planes(short_luma);
  ASSERT_FALSE(planes.has_value());
  EXPECT_EQ(preview_text(planes.error()), "preview: NV12 luma row out of bounds");
  auto rgba = frame_to_rgba(short_chroma);
  ASSERT_FALSE(rgba.has_value());
  EXPECT_EQ(preview_text(rgba.error()), "preview: NV12 chroma row out of bounds");
}

TEST(FrameBuffers, YuvPlanesKeepStridesAndRange) {
  auto frame = yuv_frame(6, 4, 10);
  frame.full_range = true;
  auto copied = frame_to_yuv_planes(frame);
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(copied->y, frame.planes[0].data);
  EXPECT_EQ(copied->y_stride, 16U);
  EXPECT_EQ(copied->u_stride, 13U);
  EXPECT_EQ(copied->width, 6U);
  EXPECT_EQ(copied->height, 4U);
  EXPECT_TRUE(copied->full_range);

  const auto expected_v = frame.planes[2].data;
  auto moved = frame_to_yuv_planes(std::move(frame));
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->v, expected_v);

  auto short_frame = yuv_frame(6, 4);
  short_frame.planes[1].data.resize(2);
  auto refused = frame_to_yuv_planes(short_frame);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(preview_text(refused.error()), "preview: YUV420P plane row out of bounds");
}

TEST(FrameBuffers, RgbaFramesOnlyOnTheLegacyPath) {
  DecodedFrame f;
  f.format = FrameFormat::Rgba;
  f.width = 2;
  f.height = 2;
  // Rows of 8 bytes padded to 12.
  f.planes = {FramePlane{{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0}, 12}};
  auto planes = frame_to_yuv_planes(f);
  ASSERT_FALSE(planes.has_value());
  EXPECT_EQ(preview_text(planes.error()), "preview: RGBA source must use legacy CPU path");

  auto rgba = frame_to_rgba(f);
  ASSERT_TRUE(rgba.has_value());
  EXPECT_EQ(rgba->bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));

  auto no_plane = f;
  no_plane.planes.clear();
  EXPECT_EQ(preview_text(frame_to_rgba(no_plane).error()), "preview: RGBA frame has no plane");
  auto short_plane = f;
  short_plane.planes[0].data.resize(19);
  EXPECT_EQ(preview_text(frame_to_rgba(short_plane).error()), "preview: RGBA plane row out of bounds");
  auto negative = f;
  negative.planes[0].stride = -12;
  EXPECT_EQ(preview_text(frame_to_rgba(negative).error()), "preview: RGBA plane row out of bounds");
}

TEST(FrameBuffers, ConversionUsesTheFramesOwnMatrixAndRange) {
  using decoder::video::YuvMatrix;
  struct Case {
    std::uint8_t y, u, v;
    bool full;
    YuvMatrix matrix;
    std::array<std::uint8_t, 4> rgba;
  };
  const Case cases[] = {
      {16, 128, 128, false, YuvMatrix::Bt709, {0, 0, 0, 255}},
      {235, 128, 128, false, YuvMatrix::Bt709, {255, 255, 255, 255}},
      {0, 128, 128, false, YuvMatrix::Bt601, {0, 0, 0, 255}},
      {255, 128, 128, true, YuvMatrix::Bt709, {255, 255, 255, 255}},
      {0, 128, 128, true, YuvMatrix::Bt601, {0, 0, 0, 255}},
      // Pure red in limited range: Y 81, U 90, V 240 in BT.601; Y 63, U 102, V 240 in BT.709.
      {81, 90, 240, false, YuvMatrix::Bt601, {255, 0, 0, 255}},
      {63, 102, 240, false, YuvMatrix::Bt709, {255, 0, 0, 255}},
      // Red of one matrix read with the other: orange-red, and a darker red.
      {81, 90, 240, false, YuvMatrix::Bt709, {255, 24, 0, 255}},
      {63, 102, 240, false, YuvMatrix::Bt601, {234, 0, 3, 255}},
      // Full range: R = Y + 1.402 V ... in BT.601, R = Y + 1.5748 V ... in BT.709.
      {100, 140, 110, true, YuvMatrix::Bt601, {75, 109, 121, 255}},
      {100, 140, 110, true, YuvMatrix::Bt709, {72, 106, 122, 255}},
      {128, 128, 128, true, YuvMatrix::Bt709, {128, 128, 128, 255}},
  };
  for (const auto& c : cases) {
    DecodedFrame frame = flat_yuv(c.y, c.u, c.v, c.full);
    frame.matrix = c.matrix;
    auto rgba = frame_to_rgba(frame);
    ASSERT_TRUE(rgba.has_value());
    ASSERT_EQ(rgba->bytes.size(), 16U);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(rgba->bytes[i], c.rgba[i], 1) << int{c.y} << " matrix " << int(c.matrix) << " channel " << i;
    }
  }
}

TEST(FrameBuffers, OddSizedYuvConvertsWithItsLastChromaBlock) {
  // 3 × 3: chroma is 2 × 2, and column 2 / row 2 use the second chroma sample.
  auto frame = yuv_frame(3, 3);
  for (auto& b : frame.planes[0].data) b = 128;
  frame.planes[1].data = {128, 128, 128, 128};
  frame.planes[2].data = {128, 255, 128, 128};
  frame.full_range = true;
  auto rgba = yuv420p_to_rgba(frame);
  ASSERT_TRUE(rgba.has_value());
  ASSERT_EQ(rgba->bytes.size(), 3U * 3U * 4U);
  EXPECT_EQ(rgba->bytes[0], 128);          // (0, 0) neutral
  EXPECT_EQ(rgba->bytes[2 * 4], 255);      // (2, 0) red from V = 255
  EXPECT_EQ(rgba->bytes[(2 * 3) * 4], 128);  // (0, 2) neutral

  frame.planes[1].data.resize(3);  // one chroma sample short
  auto refused = yuv420p_to_rgba(frame);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(preview_text(refused.error()), "preview: YUV420P plane row out of bounds");
}

TEST(FrameBuffers, Nv12ToRgbaMatchesTheSameFrameInYuv420p) {
  DecodedFrame nv12;
  nv12.format = FrameFormat::Nv12;
  nv12.width = 4;
  nv12.height = 2;
  nv12.planes = {FramePlane{{16, 60, 120, 235, 40, 80, 160, 200}, 4}, FramePlane{{90, 240, 200, 60}, 4}};
  DecodedFrame yuv;
  yuv.format = FrameFormat::Yuv420p;
  yuv.width = 4;
  yuv.height = 2;
  yuv.planes = {nv12.planes[0], FramePlane{{90, 200}, 2}, FramePlane{{240, 60}, 2}};
  auto a = frame_to_rgba(nv12);
  auto b = frame_to_rgba(yuv);
  ASSERT_TRUE(a.has_value());
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(a->bytes, b->bytes);
}

}  // namespace
}  // namespace tarvane::engine
