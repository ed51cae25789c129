// YUV layers in both ranges and the RGBA-to-YUV export conversion.
#include "gpu_fixture.hpp"
#include "plain_loops.hpp"
#include "rgba_rows_to_yuv.hpp"
#include "yuv_pixel.hpp"
#include "yuv_rows_to_rgba.hpp"
#include "tarvane/support/parallel_for.hpp"

namespace tarvane::compositor::testing {
namespace {

using Yuv = GpuTest;

// A constant YUV frame whose rows carry padding filled with junk.
Layer yuv_layer(std::uint32_t w, std::uint32_t h, std::uint8_t y, std::uint8_t u, std::uint8_t v,
                bool full_range, std::uint32_t pad = 3) {
  Yuv420p f;
  f.width = w;
  f.height = h;
  f.y_stride = w + pad;
  const std::uint32_t cw = chroma_side(w);
  const std::uint32_t ch = chroma_side(h);
  f.u_stride = cw + pad;
  f.v_stride = cw + pad;
  f.y.assign(static_cast<std::size_t>(f.y_stride) * h, 0xEE);
  f.u.assign(static_cast<std::size_t>(f.u_stride) * ch, 0x11);
  f.v.assign(static_cast<std::size_t>(f.v_stride) * ch, 0x99);
  for (std::uint32_t r = 0; r < h; ++r) std::fill_n(f.y.begin() + r * f.y_stride, w, y);
  for (std::uint32_t r = 0; r < ch; ++r) {
    std::fill_n(f.u.begin() + r * f.u_stride, cw, u);
    std::fill_n(f.v.begin() + r * f.v_stride, cw, v);
  }
  f.full_range = full_range;
  Layer layer;
  layer.content = std::move(f);
  layer.placement = {
      {w / 2.0F, h / 2.0F}, {static_cast<float>(w), static_cast<float>(h)}, 0.0F, 1.0F};
  return layer;
}

TEST(RgbaRowsToYuv, EverySampleInTheColumnsAskedForIsTheIntegerFormulaAndNoOtherIsWritten) {
  // Rows of every level (the first pixels 0 and 255 in each channel, the
  // rest a fixed pseudo-random pattern), converted in bands and column
  // ranges of every kind of width: multiples of sixteen, ones that leave a
  // few pixels over, an odd canvas with a last column and row of luma only.
  for (const bool plain : {false, true}) {
    const PlainLoops loops(plain);
    struct Case {
      std::uint32_t w, h, row_begin, row_end, x_begin, x_end;
    };
    const Case cases[] = {
        {64, 4, 0, 4, 0, UINT32_MAX}, {50, 6, 2, 6, 0, UINT32_MAX}, {67, 5, 0, 5, 0, UINT32_MAX},
        {96, 4, 0, 2, 14, 78},        {40, 4, 0, 4, 6, 7},          {35, 3, 2, 3, 2, 35},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " rows " << c.row_begin << "-" << c.row_end
                                        << " columns " << c.x_begin << "-" << c.x_end);
      const std::size_t row = std::size_t{c.w} * 4;
      std::vector<std::uint8_t> rgba(row * (c.row_end - c.row_begin));
      std::uint32_t seed = 12345;
      for (std::size_t i = 0; i < rgba.size(); ++i) {
        seed = seed * 1103515245U + 12345U;
        rgba[i] = i < 8 ? (i < 4 ? 0 : 255) : static_cast<std::uint8_t>(seed >> 16);
      }
      const std::size_t cw = c.w / 2;
      const std::size_t ch = (c.h + 1) / 2;
      std::vector<std::uint8_t> y(std::size_t{c.w} * c.h, 7), u(cw * ch, 7), v(cw * ch, 7);
      rgba_rows_to_yuv420p(rgba.data(), row, c.row_begin, c.row_end, YuvSamples{y.data(), u.data(), v.data(), c.w, c.h},
                           c.x_begin, c.x_end);
      const std::uint32_t x1 = std::min(c.x_end, c.w);
      const auto pixel = [&](std::uint32_t r, std::uint32_t x) { return &rgba[(r - c.row_begin) * row + x * 4]; };
      for (std::uint32_t r = 0; r < c.h; ++r) {
        for (std::uint32_t x = 0; x < c.w; ++x) {
          const bool in = r >= c.row_begin && r < c.row_end && x >= c.x_begin && x < x1;
          const std::uint8_t* p = in ? pixel(r, x) : nullptr;
          EXPECT_EQ(y[r * c.w + x], in ? export_luma(p[0], p[1], p[2]) : 7) << "luma " << x << "," << r;
        }
      }
      for (std::uint32_t r = 0; r + 1 < c.h; r += 2) {
        for (std::uint32_t i = 0; i < cw; ++i) {
          const bool in = r >= c.row_begin && r < c.row_end && 2 * i >= c.x_begin && 2 * i + 2 <= x1;
          int sums[3] = {};
          for (int k = 0; in && k < 3; ++k)
            sums[k] = (pixel(r, 2 * i)[k] + pixel(r, 2 * i + 1)[k] + pixel(r + 1, 2 * i)[k] + pixel(r + 1, 2 * i + 1)[k]) >> 2;
          EXPECT_EQ(u[r / 2 * cw + i], in ? export_cb(sums[0], sums[1], sums[2]) : 7) << "cb " << i << "," << r;
          EXPECT_EQ(v[r / 2 * cw + i], in ? export_cr(sums[0], sums[1], sums[2]) : 7) << "cr " << i << "," << r;
        }
      }
    }
  }
}

TEST_F(Yuv, LayersConvertInBothRangesWithTheirOwnMatrix) {
  struct Case {
    std::uint8_t y, u, v;
    bool full_range;
    YuvMatrix matrix;
    Pixel want;
  };
  const std::vector<Case> cases{
      {16, 128, 128, false, YuvMatrix::Bt709, {0, 0, 0, 255}},
      {235, 128, 128, false, YuvMatrix::Bt709, {255, 255, 255, 255}},
      {16, 128, 128, true, YuvMatrix::Bt709, {16, 16, 16, 255}},
      {235, 128, 128, true, YuvMatrix::Bt601, {235, 235, 235, 255}},
      // Limited range red: (298·65 + 409·112 + 128) / 256 etc., clamped.
      {81, 90, 240, false, YuvMatrix::Bt601, {255, 0, 0, 255}},
      // The same in BT.709: (298·47 + 459·112 + 128) / 256 etc.
      {63, 102, 240, false, YuvMatrix::Bt709, {255, 0, 0, 255}},
      // Red of one matrix read with the other: orange-red, and a darker red.
      {81, 90, 240, false, YuvMatrix::Bt709, {255, 24, 0, 255}},
      {63, 102, 240, false, YuvMatrix::Bt601, {234, 0, 3, 255}},
      // Full range: R = y + 1.402 v, G = y − 0.344136 u − 0.714136 v, B = y + 1.772 u.
      {100, 140, 110, true, YuvMatrix::Bt601, {75, 109, 121, 255}},
      // R = y + 1.5748 v, G = y − 0.187324 u − 0.468124 v, B = y + 1.8556 u.
      {100, 140, 110, true, YuvMatrix::Bt709, {72, 106, 122, 255}},
  };
  for (const Case& c : cases) {
    Layer layer = yuv_layer(8, 4, c.y, c.u, c.v, c.full_range);
    std::get<Yuv420p>(layer.content).matrix = c.matrix;
    const RgbaFrame f = render({8, 4, {1, 2, 3}}, {layer});
    EXPECT_LE(max_diff(pixel(f, 2, 1), c.want), 1) << int(c.y) << "/" << int(c.u) << "/" << int(c.v) << " full "
                                                   << c.full_range << " matrix " << int(c.matrix);
  }
}

TEST_F(Yuv, OddLayersShowTheirLastChromaColumnAndRow) {
  // 7 × 5 grey, except that the chroma of the last half column (x = 6) and of
  // the last half row (y = 4) is red's.
  Layer layer = yuv_layer(7, 5, 81, 128, 128, false);
  auto& f = std::get<Yuv420p>(layer.content);
  for (std::uint32_t r = 0; r < 3; ++r) {
    f.u[r * f.u_stride + 3] = 90;
    f.v[r * f.v_stride + 3] = 240;
  }
  for (std::uint32_t c = 0; c < 4; ++c) {
    f.u[2 * f.u_stride + c] = 90;
    f.v[2 * f.v_stride + c] = 240;
  }
  const RgbaFrame out = render({7, 5, {0, 0, 0}}, {layer});
  // Chroma is filtered between sample centres, so the edge pixels come out
  // mostly, not wholly, red; without their own samples they would be grey.
  for (const auto& [x, y] : {std::pair{6U, 1U}, std::pair{1U, 4U}, std::pair{6U, 4U}}) {
    const Pixel p = pixel(out, x, y);
    EXPECT_GE(p[0], 180) << x << "," << y;
    EXPECT_LE(p[1], 60) << x << "," << y;
  }
  // Chroma stays sited with luma: the column before the last lies a quarter of
  // the way to the red sample, so it is still mostly grey.
  EXPECT_LT(pixel(out, 5, 1)[0], 150);
  // Luma 81 with neutral chroma is grey (298 · 65 ÷ 256 = 75).
  EXPECT_LE(max_diff(pixel(out, 1, 1), {75, 75, 75, 255}), 2);
}

TEST_F(Yuv, ShortPlanesAreRefused) {
  Layer layer = yuv_layer(8, 4, 16, 128, 128, false, 0);
  std::get<Yuv420p>(layer.content).v.pop_back();
  auto frame =
      gpu_->compositor.composite_rgba(gpu_->context, {8, 4, {0, 0, 0}}, std::vector<Layer>{layer});
  ASSERT_FALSE(frame.has_value());
  EXPECT_EQ(frame.error().message(), "YUV v plane too short: got 7 bytes, expected at least 8");
}

Yuv420Planes to_yuv(GpuTest& test, SharedGpu* gpu, const CanvasSpec& canvas,
                    const std::vector<Layer>& layers) {
  (void)test;
  auto planes = gpu->compositor.composite_yuv(gpu->context, canvas, layers);
  EXPECT_TRUE(planes.has_value()) << (planes ? "" : planes.error().message());
  return planes ? std::move(*planes) : Yuv420Planes{};
}

TEST_F(Yuv, CanvasConvertsToLimitedRangePlanes) {
  struct Case {
    std::array<std::uint8_t, 3> bg;
    int y_min, y_max, u, v;
  };
  // Red: Y 63.3 truncated; the float route may land one below on rounding.
  for (const Case& c :
       {Case{{0, 0, 0}, 16, 16, 128, 128}, Case{{255, 255, 255}, 235, 235, 128, 128},
        Case{{255, 0, 0}, 62, 63, 102, 240}}) {
    const Yuv420Planes p = to_yuv(*this, gpu_, {4, 2, c.bg}, {});
    ASSERT_EQ(p.y.size(), 8U);
    ASSERT_EQ(p.u.size(), 2U);
    ASSERT_EQ(p.v.size(), 2U);
    for (std::uint8_t y : p.y) {
      EXPECT_GE(y, c.y_min);
      EXPECT_LE(y, c.y_max);
    }
    EXPECT_EQ(p.u[1], c.u);
    EXPECT_EQ(p.v[1], c.v);
  }
}

TEST_F(Yuv, ChromaAveragesEachBlockAndMatchesTheCpuRoute) {
  const std::vector<std::uint8_t> block{255, 0, 0,   255, 0,  255, 0,   255,
                                        0,   0, 255, 255, 40, 80,  120, 255};
  const Yuv420Planes p = to_yuv(*this, gpu_, {2, 2, {0, 0, 0}}, {image_layer(2, 2, block)});
  const double r = (255 + 40) / 4.0, g = (255 + 80) / 4.0, b = (255 + 120) / 4.0;
  ASSERT_EQ(p.u.size(), 1U);
  EXPECT_EQ(p.u[0], static_cast<int>((-26 * r - 86 * g + 112 * b + 128) / 256 + 128));
  EXPECT_EQ(p.v[0], static_cast<int>((112 * r - 102 * g - 10 * b + 128) / 256 + 128));

  const auto px = pattern(24, 16, 61);
  const Yuv420Planes gpu_planes =
      to_yuv(*this, gpu_, {24, 16, {0, 0, 0}}, {image_layer(24, 16, px)});
  const Yuv420Planes cpu_planes = legacy_rgba_to_yuv420p(px, 24, 16);
  ASSERT_EQ(gpu_planes.y.size(), cpu_planes.y.size());
  ASSERT_EQ(gpu_planes.u.size(), cpu_planes.u.size());
  for (auto [a, b] :
       {std::pair{&gpu_planes.y, &cpu_planes.y}, std::pair{&gpu_planes.u, &cpu_planes.u},
        std::pair{&gpu_planes.v, &cpu_planes.v}}) {
    for (std::size_t i = 0; i < a->size(); ++i) {
      ASSERT_LE(std::abs(int((*a)[i]) - int((*b)[i])), 1) << i;
    }
  }
}

TEST_F(Yuv, CpuConversionAgreesWithTheComputePass) {
  // Several canvases: odd ones, one narrower than a band of rows per thread,
  // and one with read-back rows padded to 256 bytes.
  for (const auto& [w, h] : {std::pair{24U, 16U}, std::pair{7U, 5U}, std::pair{2U, 2U},
                             std::pair{130U, 67U}, std::pair{1U, 1U}}) {
    Layer video = yuv_layer(w, h, 120, 90, 200, false);
    Layer text = image_layer(w, h, pattern(w, h, 5, false), 0.7F);
    const std::vector<Layer> layers{video, text};
    const CanvasSpec canvas{w, h, {10, 20, 30}};
    auto gpu_planes = gpu_->compositor.composite_yuv(gpu_->context, canvas, layers, YuvConversion::Gpu);
    auto cpu_planes = gpu_->compositor.composite_yuv(gpu_->context, canvas, layers, YuvConversion::Cpu);
    ASSERT_TRUE(gpu_planes.has_value() && cpu_planes.has_value());
    EXPECT_EQ(cpu_planes->width, w);
    EXPECT_EQ(cpu_planes->height, h);
    for (auto [a, b] : {std::pair{&gpu_planes->y, &cpu_planes->y}, std::pair{&gpu_planes->u, &cpu_planes->u},
                        std::pair{&gpu_planes->v, &cpu_planes->v}}) {
      ASSERT_EQ(a->size(), b->size()) << w << "x" << h;
      for (std::size_t i = 0; i < a->size(); ++i) {
        ASSERT_LE(std::abs(int((*a)[i]) - int((*b)[i])), 1) << w << "x" << h << " sample " << i;
      }
    }
  }
  // A layer the canvas cannot hold is refused before any work, as on the GPU route.
  Layer odd = yuv_layer(8, 4, 16, 128, 128, false);
  std::get<Yuv420p>(odd.content).v.clear();
  auto refused = gpu_->compositor.composite_yuv(gpu_->context, {8, 4, {0, 0, 0}}, std::vector<Layer>{odd},
                                                YuvConversion::Cpu);
  EXPECT_FALSE(refused.has_value());
  EXPECT_EQ(preferred_yuv_conversion(gpu_->context), gpu_->context.adapter().type == gpu::AdapterType::Cpu
                                                         ? YuvConversion::Cpu
                                                         : YuvConversion::Gpu);
}

TEST_F(Yuv, WholeCanvasPicturesDrawnOnTheCpuAgreeWithTheShader) {
  // A noisy picture drawn by the shader (placed one pixel in from the edges
  // of a larger canvas, so nothing else can draw it), by the CPU drawing, and
  // through a frame where it covers the canvas exactly (drawn on the CPU when
  // the device is itself a CPU, with a title on top).
  for (bool full_range : {false, true}) {
    const std::uint32_t w = 38, h = 22;
    Layer layer = yuv_layer(w, h, 0, 0, 0, full_range);
    auto& f = std::get<Yuv420p>(layer.content);
    std::uint32_t s = 77;
    const auto noise = [&] { return static_cast<std::uint8_t>((s = s * 1664525U + 1013904223U) >> 24); };
    for (std::uint32_t r = 0; r < h; ++r) {
      for (std::uint32_t c = 0; c < w; ++c) f.y[r * f.y_stride + c] = noise();
    }
    for (std::uint32_t r = 0; r < h / 2; ++r) {
      for (std::uint32_t c = 0; c < w / 2; ++c) {
        f.u[r * f.u_stride + c] = noise();
        f.v[r * f.v_stride + c] = noise();
      }
    }
    Layer inset = layer;
    inset.placement.center = {w / 2.0F + 1.0F, h / 2.0F + 1.0F};
    auto shader_frame = gpu_->compositor.composite_rgba(gpu_->context, {w + 2, h + 2, {0, 0, 0}},
                                                        std::vector<Layer>{inset}, YuvConversion::Gpu);
    ASSERT_TRUE(shader_frame.has_value());
    std::vector<std::uint8_t> shader(std::size_t{w} * h * 4);
    for (std::uint32_t r = 0; r < h; ++r) {
      std::copy_n(shader_frame->bytes.begin() + ((r + 1) * (w + 2) + 1) * 4, w * 4, shader.begin() + r * w * 4);
    }

    std::vector<std::uint8_t> cpu(std::size_t{w} * h * 4);
    yuv420p_rows_to_rgba(f, cpu.data(), w * 4, 0, h);
    const RgbaFrame whole = render({w, h, {0, 0, 0}}, {solid_layer(w, h, {255, 0, 0, 255}), layer});
    for (const std::vector<std::uint8_t>* other : {static_cast<const std::vector<std::uint8_t>*>(&cpu), &whole.bytes}) {
      ASSERT_EQ(other->size(), shader.size());
      int worst = 0;
      for (std::size_t i = 0; i < shader.size(); ++i) {
        worst = std::max(worst, std::abs(int((*other)[i]) - int(shader[i])));
      }
      EXPECT_LE(worst, 1) << "full range " << full_range;
    }
  }
}

// A picture of noise: every sample of every plane differs from its neighbours.
Layer noisy_layer(std::uint32_t w, std::uint32_t h, bool full_range, std::uint32_t seed, std::uint32_t pad = 3) {
  Layer layer = yuv_layer(w, h, 0, 0, 0, full_range, pad);
  auto& f = std::get<Yuv420p>(layer.content);
  const auto noise = [&] { return static_cast<std::uint8_t>((seed = seed * 1664525U + 1013904223U) >> 24); };
  for (std::uint32_t r = 0; r < h; ++r) {
    for (std::uint32_t c = 0; c < w; ++c) f.y[r * f.y_stride + c] = noise();
  }
  for (std::uint32_t r = 0; r < chroma_side(h); ++r) {
    for (std::uint32_t c = 0; c < chroma_side(w); ++c) {
      f.u[r * f.u_stride + c] = noise();
      f.v[r * f.v_stride + c] = noise();
    }
  }
  return layer;
}

TEST_F(Yuv, UprightPicturesDrawnOnTheCpuAgreeWithTheShader) {
  // Pictures placed upright and opaque, over a picture covering the canvas or
  // over the background, drawn by the CPU route and by the shader.
  for (const bool plain : {false, true}) {
    const PlainLoops loops(plain);
    struct Case {
      const char* name;
      std::uint32_t w, h;
      LayerPlacement placement;
      UvRect uv;
      bool full_range;
      bool over_picture;
      std::uint32_t pad = 3;  // bytes after each row of a plane
    };
    const std::vector<Case> cases{
        {"half size", 40, 30, {{13.3F, 11.7F}, {20.0F, 15.0F}, 0.0F, 1.0F}, {}, false, true},
        {"shrunk unevenly", 38, 22, {{20.1F, 15.6F}, {17.5F, 9.25F}, 0.0F, 1.0F}, {}, false, false},
        {"odd picture enlarged", 9, 7, {{20.0F, 15.0F}, {31.0F, 23.0F}, 0.0F, 1.0F}, {}, true, true},
        {"cropped and mirrored, edges on pixel centres", 30, 20, {{18.0F, 14.0F}, {25.0F, 17.0F}, 0.0F, 1.0F},
         {0.9F, 0.1F, 0.2F, 0.8F}, false, true},
        {"partly off the canvas", 24, 16, {{35.0F, 2.0F}, {30.0F, 20.0F}, 0.0F, 1.0F}, {}, true, false},
        {"scaled past its opacity", 40, 30, {{20.0F, 15.0F}, {40.0F, 30.0F}, 0.0F, 1.5F}, {0.25F, 0.25F, 0.75F, 0.75F},
         false, false},
        {"rows without padding, read to the planes' last byte", 40, 30, {{21.0F, 14.0F}, {26.0F, 19.0F}, 0.0F, 1.0F},
         {}, false, true, 0},
    };
    const CanvasSpec canvas{40, 30, {10, 200, 30}};
    for (const Case& c : cases) {
      std::vector<Layer> layers;
      if (c.over_picture) layers.push_back(noisy_layer(40, 30, false, 3));
      Layer upper = noisy_layer(c.w, c.h, c.full_range, 11, c.pad);
      upper.placement = c.placement;
      upper.uv_rect = c.uv;
      layers.push_back(upper);
      // A second one over the first.
      upper.placement.center = {c.placement.center.y, c.placement.center.x};
      upper.placement.size = {c.placement.size.x / 3.0F, c.placement.size.y / 2.0F};
      layers.push_back(upper);
      auto shader = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Gpu);
      auto cpu = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Cpu);
      ASSERT_TRUE(shader.has_value() && cpu.has_value()) << c.name;
      int differing = 0;
      for (std::size_t i = 0; i < cpu->bytes.size(); ++i) differing += cpu->bytes[i] != shader->bytes[i];
      EXPECT_LE(frame_diff(*cpu, *shader), 1) << c.name << ", " << differing << " samples differ";
      // An export's frame on the CPU route is that drawing converted in the
      // 2 × 2 blocks the pictures above reach; in the others it holds the
      // picture below as it is, as a frame of that picture alone is exported.
      auto exported =
          gpu_->compositor.composite_yuv(gpu_->context, canvas, layers, YuvConversion::Cpu);
      ASSERT_TRUE(exported.has_value()) << c.name;
      const std::uint32_t w = canvas.width, h = canvas.height;
      Yuv420Planes drawn;
      drawn.width = w;
      drawn.height = h;
      drawn.y.resize(std::size_t{w} * h);
      drawn.u.resize(std::size_t{w / 2} * (h / 2));
      drawn.v.resize(drawn.u.size());
      rgba_rows_to_yuv420p(cpu->bytes.data(), std::size_t{w} * 4, 0, h, drawn);
      std::optional<RgbaFrame> below;
      if (c.over_picture) {
        below = gpu_->compositor
                    .composite_rgba(gpu_->context, canvas, std::vector<Layer>{layers.front()},
                                    YuvConversion::Cpu)
                    .value();
      }
      const Yuv420p& under = std::get<Yuv420p>(layers.front().content);
      int reached_blocks = 0, kept_blocks = 0;
      for (std::uint32_t by = 0; by < h; by += 2) {
        for (std::uint32_t bx = 0; bx < w; bx += 2) {
          bool reached = !below;
          for (std::uint32_t y : {by, by + 1}) {
            const std::size_t at = (std::size_t{y} * w + bx) * 4;
            reached = reached || !std::equal(cpu->bytes.begin() + at, cpu->bytes.begin() + at + 8,
                                             below->bytes.begin() + at);
          }
          (reached ? reached_blocks : kept_blocks)++;
          const std::size_t c_at = std::size_t{by / 2} * (w / 2) + bx / 2;
          const std::size_t c_under = std::size_t{by / 2} * under.u_stride + bx / 2;
          bool same =
              exported->u[c_at] == (reached ? drawn.u[c_at] : under.u[c_under]) &&
              exported->v[c_at] ==
                  (reached ? drawn.v[c_at] : under.v[std::size_t{by / 2} * under.v_stride + bx / 2]);
          for (std::uint32_t y : {by, by + 1}) {
            for (std::uint32_t x : {bx, bx + 1}) {
              same = same && exported->y[std::size_t{y} * w + x] ==
                                 (reached ? drawn.y[std::size_t{y} * w + x]
                                          : under.y[std::size_t{y} * under.y_stride + x]);
            }
          }
          EXPECT_TRUE(same) << c.name << " block at " << bx << "," << by;
        }
      }
      EXPECT_GT(reached_blocks, 0) << c.name;
      EXPECT_EQ(kept_blocks > 0, c.over_picture) << c.name;
    }
  }
}

TEST_F(Yuv, ABt601PictureBelowIsConvertedEverywhereOnTheCpuRoute) {
  // Only samples already in the export's YUV may be taken as they are: a
  // BT.601 picture covering the canvas comes out as its drawing converted,
  // alone or under a picture or an image.
  const CanvasSpec canvas{40, 30, {10, 200, 30}};
  Layer base = noisy_layer(40, 30, false, 3);
  std::get<Yuv420p>(base.content).matrix = YuvMatrix::Bt601;
  Layer picture = noisy_layer(16, 12, false, 5);
  picture.placement = {{12.0F, 9.0F}, {16.0F, 12.0F}, 0.0F, 1.0F};
  Layer image = image_layer(8, 6, std::vector<std::uint8_t>(8 * 6 * 4, 200));
  image.placement = {{30.0F, 20.0F}, {8.0F, 6.0F}, 0.0F, 1.0F};
  const std::vector<std::pair<const char*, std::vector<Layer>>> frames{
      {"alone", {base}}, {"under a picture", {base, picture}}, {"under an image", {base, image}}};
  for (const auto& [name, layers] : frames) {
    auto drawing = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Cpu);
    auto exported = gpu_->compositor.composite_yuv(gpu_->context, canvas, layers, YuvConversion::Cpu);
    ASSERT_TRUE(drawing.has_value() && exported.has_value()) << name;
    Yuv420Planes converted;
    converted.width = canvas.width;
    converted.height = canvas.height;
    converted.y.resize(std::size_t{canvas.width} * canvas.height);
    converted.u.resize(std::size_t{canvas.width / 2} * (canvas.height / 2));
    converted.v.resize(converted.u.size());
    rgba_rows_to_yuv420p(drawing->bytes.data(), std::size_t{canvas.width} * 4, 0, canvas.height, converted);
    EXPECT_EQ(exported->y, converted.y) << name;
    EXPECT_EQ(exported->u, converted.u) << name;
    EXPECT_EQ(exported->v, converted.v) << name;
  }
}

TEST_F(Yuv, AFrameIsWrittenIntoTheMemoryOfAnEarlierOneOnEitherRoute) {
  const CanvasSpec canvas{40, 30, {10, 200, 30}};
  Layer upper = noisy_layer(16, 12, false, 5);
  upper.placement = {{12.0F, 9.0F}, {16.0F, 12.0F}, 0.0F, 1.0F};
  // The covering picture alone, and a picture placed over it.
  const std::vector<std::vector<Layer>> frames{{noisy_layer(40, 30, false, 3)},
                                               {noisy_layer(40, 30, false, 3), upper}};
  for (const YuvConversion route : {YuvConversion::Gpu, YuvConversion::Cpu}) {
    for (const auto& layers : frames) {
      auto fresh = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, route);
      std::vector<std::uint8_t> earlier(40 * 30 * 4, 99);
      const std::uint8_t* memory = earlier.data();
      auto again =
          gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, route, std::move(earlier));
      ASSERT_TRUE(fresh && again);
      EXPECT_EQ(again->bytes, fresh->bytes)
          << static_cast<int>(route) << ", " << layers.size() << " layers";
      EXPECT_EQ(again->bytes.data(), memory)
          << static_cast<int>(route) << ", " << layers.size() << " layers";
    }
  }
}

// A limited-range picture of `matrix` whose sums land halfway between two
// levels: every chroma pair (u, v) fills a 4×4 block, whose middle 2×2 pixels
// take it unfiltered; their lumas are those that put green (two of them), red
// and blue exactly halfway. The other pixels are noise.
Layer halfway_sums_layer(YuvMatrix matrix) {
  const std::uint32_t w = 1024, h = 1024;
  Layer layer = noisy_layer(w, h, false, 29, 0);
  auto& f = std::get<Yuv420p>(layer.content);
  f.matrix = matrix;
  const LimitedChroma k = limited_chroma(matrix);
  // The lumas in 0..255 whose 298 · (y − 16) + rest is a multiple of 256 (x + 1/2 levels after the
  // +128).
  const auto halfway_lumas = [](int rest) {
    std::vector<int> out;
    for (int y = 0; y < 256; ++y) {
      if ((298 * (y - 16) + rest) % 256 == 0) out.push_back(y);
    }
    return out;
  };
  for (int u = 0; u < 256; ++u) {
    for (int v = 0; v < 256; ++v) {
      const std::uint32_t bx = static_cast<std::uint32_t>(v) * 4, by = static_cast<std::uint32_t>(u) * 4;
      for (std::uint32_t r = by / 2; r < by / 2 + 2; ++r) {
        for (std::uint32_t c = bx / 2; c < bx / 2 + 2; ++c) {
          f.u[r * f.u_stride + c] = static_cast<std::uint8_t>(u);
          f.v[r * f.v_stride + c] = static_cast<std::uint8_t>(v);
        }
      }
      std::vector<int> lumas = halfway_lumas(-k.gu * (u - 128) - k.gv * (v - 128));
      for (int rest : {k.rv * (v - 128), k.bu * (u - 128)}) {
        const std::vector<int> more = halfway_lumas(rest);
        if (!more.empty()) lumas.push_back(more.front());
      }
      for (std::size_t k = 0; k < std::min<std::size_t>(lumas.size(), 4); ++k) {
        f.y[(by + 1 + k / 2) * f.y_stride + bx + 1 + k % 2] = static_cast<std::uint8_t>(lumas[k]);
      }
    }
  }
  return layer;
}

TEST(YuvRowsToRgba, EveryPixelDrawnIsTheFilteredChromaAndTheMatrixWorkedOutPlainly) {
  // Pictures of noise in either range and matrix, drawn in bands, column ranges and
  // around a hidden box, for widths whose chroma rows are a few samples long,
  // a few more than sixteen, and several times sixteen with some over. Each
  // pixel drawn must be the chroma filtered across and down as written out
  // here, through the matrix of its range; every other byte stays as it was.
  for (const bool plain : {false, true}) {
    const PlainLoops loops(plain);
    struct Case {
      std::uint32_t w, h, row_begin, row_end, x_begin, x_end;
      Hidden hidden;
    };
    const Case cases[] = {
        {2, 2, 0, 2, 0, UINT32_MAX, {}},           {6, 4, 0, 4, 0, UINT32_MAX, {}},
        {34, 6, 0, 6, 0, UINT32_MAX, {}},          {36, 6, 1, 5, 0, UINT32_MAX, {}},
        {68, 8, 0, 8, 3, 61, {}},                  {100, 6, 2, 6, 0, UINT32_MAX, {20, 70, 3, 5}},
        {130, 4, 0, 4, 0, UINT32_MAX, {0, 130, 1, 2}}, {100, 6, 0, 6, 37, 90, {}},
        {132, 4, 0, 4, 34, 132, {}},
    };
    for (const auto& [full_range, matrix] : {std::pair{false, YuvMatrix::Bt709}, std::pair{false, YuvMatrix::Bt601},
                                              std::pair{true, YuvMatrix::Bt709}}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " rows " << c.row_begin << "-" << c.row_end
                                          << " columns " << c.x_begin << "-" << c.x_end << " full range "
                                          << full_range << " matrix " << static_cast<int>(matrix));
        std::uint32_t seed = c.w * 31 + c.h;
        Layer layer = noisy_layer(c.w, c.h, full_range, seed);
        std::get<Yuv420p>(layer.content).matrix = matrix;
        const Yuv420p& f = std::get<Yuv420p>(layer.content);
        const std::size_t row = std::size_t{c.w} * 4;
        std::vector<std::uint8_t> rgba(row * (c.row_end - c.row_begin), 0x5A);
        yuv420p_rows_to_rgba(f, rgba.data(), row, c.row_begin, c.row_end, c.hidden, c.x_begin, c.x_end);

        const auto weigh = [](int a, int b, int a_weight) { return (a * a_weight + b * (256 - a_weight) + 128) >> 8; };
        const int cw = static_cast<int>(c.w / 2);
        const int ch = static_cast<int>(c.h / 2);
        // Across: pixel 2i leans on sample i − 1, pixel 2i + 1 on sample i + 1
        // (none beyond the edges); down: an even row on the chroma row above,
        // an odd one on the row below.
        const auto across = [&](const std::vector<std::uint8_t>& plane, std::uint32_t stride, int j, int x) {
          const int i = x / 2;
          const int side = x % 2 == 0 ? i - 1 : i + 1;
          const int at = static_cast<int>(stride) * j;
          if (side < 0 || side >= cw) return int{plane[at + i]};
          return weigh(plane[at + i], plane[at + side], 192);
        };
        const auto chroma = [&](const std::vector<std::uint8_t>& plane, std::uint32_t stride, int y, int x) {
          const int j = y / 2;
          const int other = std::clamp(y % 2 == 0 ? j - 1 : j + 1, 0, ch - 1);
          return weigh(across(plane, stride, j, x), across(plane, stride, other, x), 192);
        };
        const std::uint32_t x1 = std::min(c.x_end, c.w);
        for (std::uint32_t r = c.row_begin; r < c.row_end; ++r) {
          for (std::uint32_t x = 0; x < c.w; ++x) {
            const bool hidden = r >= c.hidden.y0 && r < c.hidden.y1 && x >= c.hidden.x0 && x < c.hidden.x1;
            const bool drawn = x >= c.x_begin && x < x1 && !hidden;
            const int luma = f.y[r * f.y_stride + x];
            const int cb = chroma(f.u, f.u_stride, static_cast<int>(r), static_cast<int>(x));
            const int cr = chroma(f.v, f.v_stride, static_cast<int>(r), static_cast<int>(x));
            const std::uint32_t want = !drawn ? 0x5A5A5A5AU
                                       : full_range ? full_range_pixel(full_chroma(f.matrix), luma, cb, cr)
                                                    : limited_range_pixel(limited_chroma(f.matrix), luma, cb, cr);
            std::uint32_t got = 0;
            std::memcpy(&got, &rgba[(r - c.row_begin) * row + x * 4], 4);
            ASSERT_EQ(got, want) << "pixel " << x << "," << r;
          }
        }
      }
    }
  }
}

TEST(CrossfadeMix, EveryEntryIsTheFloatMixOfItsTwoLevelsRoundedToTheNearest) {
  for (const bool plain : {false, true}) {
    const PlainLoops loops(plain);
    for (const float progress : {0.0F, 1.0F / 24.0F, 0.37F, 0.5F, 23.0F / 24.0F, 1.0F}) {
      const CrossfadeMix mix = crossfade_mix(progress);
      for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
          const float from = static_cast<float>(a) * (1.0F / 255.0F) * (1.0F - progress);
          const float sum = from + static_cast<float>(b) * (1.0F / 255.0F) * progress;
          ASSERT_EQ(mix.level[static_cast<std::size_t>(a << 8 | b)], static_cast<int>(std::nearbyint(sum * 255.0F)))
              << "progress " << progress << " from " << a << " to " << b;
        }
      }
    }
  }
}

TEST_F(Yuv, CrossfadesOfWholePicturesDrawnOnTheCpuMatchTheShadersLevelForLevel) {
  // On the CPU route a crossfade between two limited-range pictures that
  // cover the canvas is drawn on the CPU; it must give the device's levels
  // exactly, sums halfway between two levels included, of either matrix on
  // either side.
  for (const bool plain : {false, true}) {
    const PlainLoops loops(plain);
    const CanvasSpec canvas{1024, 1024, {10, 20, 30}};
    for (const YuvMatrix matrix : {YuvMatrix::Bt709, YuvMatrix::Bt601}) {
      const Layer halfway = halfway_sums_layer(matrix);
      Layer noise = noisy_layer(1024, 1024, false, 31, 5);
      std::get<Yuv420p>(noise.content).matrix = matrix == YuvMatrix::Bt709 ? YuvMatrix::Bt601 : YuvMatrix::Bt709;
      for (const float progress : {0.0F, 1.0F / 24.0F, 0.5F, 0.77F, 1.0F}) {
        for (const bool halfway_first : {true, false}) {
          const std::vector<Layer> layers{halfway_first ? Layer::transition(halfway, noise, "crossfade", progress)
                                                        : Layer::transition(noise, halfway, "crossfade", progress)};
          auto shader = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Gpu);
          auto cpu = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Cpu);
          ASSERT_TRUE(shader.has_value() && cpu.has_value());
          std::size_t differing = 0;
          for (std::size_t i = 0; i < cpu->bytes.size(); ++i) differing += cpu->bytes[i] != shader->bytes[i];
          EXPECT_EQ(differing, 0U) << "progress " << progress << ", halfway sums first " << halfway_first
                                   << ", halfway matrix " << static_cast<int>(matrix);
        }
      }
    }
  }
}

TEST_F(Yuv, CrossfadesOfPicturesOfAnyEvenWidthDrawnOnTheCpuMatchTheShadersLevelForLevel) {
  // Rows of a few pixels, of some more than sixteen and of several times
  // sixteen with some over: every pixel of every row is the device's.
  for (const bool plain : {false, true}) {
    const PlainLoops loops(plain);
    for (const std::uint32_t w : {6U, 38U, 70U, 100U}) {
      const std::uint32_t h = 10;
      const std::vector<Layer> layers{Layer::transition(noisy_layer(w, h, false, 51, 1),
                                                        noisy_layer(w, h, false, 53, 4), "crossfade", 0.3F)};
      const CanvasSpec canvas{w, h, {0, 0, 0}};
      auto shader = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Gpu);
      auto cpu = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Cpu);
      ASSERT_TRUE(shader.has_value() && cpu.has_value());
      EXPECT_EQ(cpu->bytes, shader->bytes) << "width " << w;
    }
  }
}

TEST_F(Yuv, APreviewsDipToBlackOfWholePicturesDrawnOnTheCpuIsWithinALevelOfTheShader) {
  // The side the dip shows, faded to the background on the CPU, with a
  // picture over it drawn by the device; an export's planes stay the device's.
  const std::uint32_t w = 96, h = 64;
  const Layer from = noisy_layer(w, h, false, 31, 5);
  const Layer to = noisy_layer(w, h, false, 37, 3);
  Layer inset = noisy_layer(24, 16, false, 47);
  inset.placement = {{70.0F, 40.0F}, {24.0F, 16.0F}, 0.0F, 1.0F};
  const CanvasSpec canvas{w, h, {10, 20, 30}};
  for (const float progress : {0.0F, 0.2F, 0.5F, 0.8F, 1.0F}) {
    for (const bool with_inset : {false, true}) {
      std::vector<Layer> layers{Layer::transition(from, to, "dip_to_black", progress)};
      if (with_inset) layers.push_back(inset);
      auto shader = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Gpu);
      auto cpu = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Cpu);
      ASSERT_TRUE(shader.has_value() && cpu.has_value());
      int most = 0;
      for (std::size_t i = 0; i < cpu->bytes.size(); ++i) most = std::max(most, std::abs(cpu->bytes[i] - shader->bytes[i]));
      EXPECT_LE(most, 1) << "progress " << progress << (with_inset ? " with an inset" : "");
      auto planes = gpu_->compositor.composite_yuv(gpu_->context, canvas, layers, YuvConversion::Cpu);
      ASSERT_TRUE(planes.has_value());
      const Yuv420Planes want = legacy_rgba_to_yuv420p(shader->bytes, w, h);
      EXPECT_TRUE(planes->y == want.y && planes->u == want.u && planes->v == want.v) << "progress " << progress;
    }
  }
}

TEST_F(Yuv, LayersOverACrossfadeDrawnOnTheCpuLandWhereTheShadersPutThem) {
  // Over a crossfade the CPU draws (level for level as the device), only the
  // rows the layers above can touch go through the device; whatever they
  // are, rotated, half off the canvas or at its edges, the frame and its
  // planes are the device's own.
  const std::uint32_t w = 96, h = 64;
  const Layer crossfade = Layer::transition(noisy_layer(w, h, false, 41, 0), noisy_layer(w, h, false, 43, 2),
                                            "crossfade", 0.3F);
  const auto placed = [](Layer layer, LayerPlacement placement) {
    layer.placement = placement;
    return layer;
  };
  const Layer title = image_layer(20, 6, pattern(20, 6, 7, false));
  const Layer picture = noisy_layer(24, 16, false, 47);
  // A title the size of the canvas, transparent but for rows [y0, y1) of
  // columns [x0, x1): it is drawn cropped to that ink.
  const auto inked = [&](std::uint32_t x0, std::uint32_t x1, std::uint32_t y0, std::uint32_t y1) {
    std::vector<std::uint8_t> pixels(std::size_t{w} * h * 4, 0);
    const std::vector<std::uint8_t> ink = pattern(w, h, 9, false);
    for (std::uint32_t y = y0; y < y1; ++y) {
      std::copy_n(ink.begin() + (y * w + x0) * 4, (x1 - x0) * 4, pixels.begin() + (y * w + x0) * 4);
    }
    return image_layer(w, h, std::move(pixels));
  };
  struct Case {
    const char* name;
    std::vector<Layer> above;
  };
  const std::vector<Case> cases{
      {"nothing above", {}},
      {"a title in the middle", {placed(title, {{48.0F, 31.0F}, {20.0F, 6.0F}, 0.0F, 1.0F})}},
      {"a turned title", {placed(title, {{30.0F, 20.0F}, {40.0F, 7.3F}, 1.2F, 0.8F})}},
      {"titles at the top and bottom edges",
       {placed(title, {{60.0F, 0.6F}, {20.0F, 6.0F}, -0.2F, 1.0F}),
        placed(title, {{20.0F, 63.7F}, {20.0F, 6.0F}, 0.0F, 1.0F})}},
      {"a turned solid", {placed(solid_layer(w, h, {200, 10, 40, 128}), {{50.0F, 40.0F}, {30.0F, 9.0F}, 1.1F, 1.0F})}},
      {"a small picture between rows", {placed(picture, {{70.0F, 40.37F}, {24.0F, 15.0F}, 0.0F, 1.0F})}},
      {"a canvas-sized title inked in the middle", {inked(30, 60, 29, 36)}},
      {"canvas-sized titles inked at the top and bottom edges", {inked(5, 20, 0, 2), inked(70, 75, 61, 64)}},
  };
  const CanvasSpec canvas{w, h, {10, 20, 30}};
  for (const Case& c : cases) {
    std::vector<Layer> layers{crossfade};
    layers.insert(layers.end(), c.above.begin(), c.above.end());
    auto shader = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Gpu);
    auto cpu = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Cpu);
    auto planes = gpu_->compositor.composite_yuv(gpu_->context, canvas, layers, YuvConversion::Cpu);
    ASSERT_TRUE(shader.has_value() && cpu.has_value() && planes.has_value()) << c.name;
    EXPECT_EQ(cpu->bytes, shader->bytes) << c.name;
    const Yuv420Planes want = legacy_rgba_to_yuv420p(shader->bytes, w, h);
    EXPECT_TRUE(planes->y == want.y && planes->u == want.u && planes->v == want.v) << c.name;
  }
}

TEST_F(Yuv, UnderATitleTheRowsItDoesNotReachKeepThePicturesOwnSamples) {
  // An export frame of a limited-range picture covering the canvas with a
  // title over rows 28-35: elsewhere the planes are the picture's samples,
  // as in a frame of the picture alone, not the same drawn and converted back.
  const std::uint32_t w = 96, h = 64;
  const Layer picture = noisy_layer(w, h, false, 53);
  Layer title = image_layer(20, 6, pattern(20, 6, 7, false));
  title.placement = {{48.0F, 31.0F}, {20.0F, 6.0F}, 0.0F, 1.0F};
  auto planes = gpu_->compositor.composite_yuv(gpu_->context, {w, h, {10, 20, 30}}, std::vector<Layer>{picture, title},
                                               YuvConversion::Cpu);
  ASSERT_TRUE(planes.has_value()) << planes.error().message();
  const auto& f = std::get<Yuv420p>(picture.content);
  for (const auto& [begin, end] : {std::pair{0U, 24U}, std::pair{40U, h}}) {
    for (std::uint32_t y = begin; y < end; ++y) {
      ASSERT_TRUE(std::equal(f.y.begin() + y * f.y_stride, f.y.begin() + y * f.y_stride + w,
                             planes->y.begin() + y * w))
          << "luma row " << y;
    }
    for (std::uint32_t y = begin / 2; y < end / 2; ++y) {
      ASSERT_TRUE(std::equal(f.u.begin() + y * f.u_stride, f.u.begin() + y * f.u_stride + w / 2,
                             planes->u.begin() + y * (w / 2)) &&
                  std::equal(f.v.begin() + y * f.v_stride, f.v.begin() + y * f.v_stride + w / 2,
                             planes->v.begin() + y * (w / 2)))
          << "chroma row " << y;
    }
  }
}

TEST_F(Yuv, TitlesPlacedTexelForPixelAreDrawnWithoutTheDeviceWithinALevelOfTheShader) {
  // A title (straight alpha, a transparent margin around its ink) placed
  // texel for pixel over a picture, over the background, over a crossfade,
  // partly off the canvas: the CPU route draws it within a level of the
  // shader, and an export's frame drawn without a device is the CPU route's.
  for (const bool plain : {false, true}) {
    const PlainLoops loops(plain);
    const std::uint32_t w = 64, h = 48;
    std::vector<std::uint8_t> ink = pattern(24, 10, 5, false);
    for (std::uint32_t y = 0; y < 10; ++y) {
      for (std::uint32_t x = 0; x < 24; ++x) {
        if (x < 3 || x >= 21 || y < 2) ink[(std::size_t{y} * 24 + x) * 4 + 3] = 0;  // the margin
        if (x == 10) ink[(std::size_t{y} * 24 + x) * 4 + 3] = 255;                    // and solid strokes
      }
    }
    struct Case {
      const char* name;
      bool picture, crossfade;
      LayerPlacement placement;
      bool drawn_without_device = true;
    };
    const std::vector<Case> cases{
        {"over a picture", true, false, {{32.0F, 21.0F}, {24.0F, 10.0F}, 0.0F, 1.0F}},
        {"over the background", false, false, {{30.0F, 9.0F}, {24.0F, 10.0F}, 0.0F, 1.0F}},
        {"over a crossfade", true, true, {{32.0F, 21.0F}, {24.0F, 10.0F}, 0.0F, 1.0F}},
        {"partly off the canvas", true, false, {{60.0F, 45.0F}, {24.0F, 10.0F}, 0.0F, 1.0F}},
        {"scaled: the device draws it", true, false, {{32.0F, 21.0F}, {36.0F, 15.0F}, 0.0F, 1.0F}, false},
        {"half transparent: the device draws it", true, false, {{32.0F, 21.0F}, {24.0F, 10.0F}, 0.0F, 0.5F}, false},
    };
    const CanvasSpec canvas{w, h, {10, 200, 30}};
    support::ParallelFor threads(3, "test-rows");
    for (const Case& c : cases) {
      std::vector<Layer> layers;
      if (c.crossfade) {
        layers.push_back(Layer::transition(noisy_layer(w, h, false, 7), noisy_layer(w, h, false, 9), "crossfade", 0.4F));
      } else if (c.picture) {
        layers.push_back(noisy_layer(w, h, false, 7));
      }
      Layer title = image_layer(24, 10, ink);
      title.placement = c.placement;
      layers.push_back(title);
      auto shader = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Gpu);
      auto cpu = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Cpu);
      ASSERT_TRUE(shader.has_value() && cpu.has_value()) << c.name;
      EXPECT_LE(frame_diff(*cpu, *shader), 1) << c.name;
      auto exported = gpu_->compositor.composite_yuv(gpu_->context, canvas, layers, YuvConversion::Cpu);
      ASSERT_TRUE(exported.has_value()) << c.name;
      Yuv420Planes reuse;
      reuse.y.resize(std::size_t{w} * h, 7);
      auto alone = Compositor::composite_yuv_on_cpu(canvas, layers, threads, reuse);
      ASSERT_EQ(alone.has_value(), c.drawn_without_device) << c.name;
      if (!alone) {
        EXPECT_EQ(reuse.y.size(), std::size_t{w} * h) << c.name << ": the planes are left to the device";
        continue;
      }
      ASSERT_TRUE(alone->has_value()) << c.name;
      EXPECT_TRUE((*alone)->y == exported->y && (*alone)->u == exported->u && (*alone)->v == exported->v) << c.name;
    }
  }
}

TEST_F(Yuv, AFrameDrawnOverItsPicturesOwnPlanesIsTheFrameDrawnBeside) {
  // Titles and an inset over a picture covering the canvas, drawn into the
  // picture's own planes where they can be the frame's: the same samples as
  // the frame drawn into planes of its own, in the blocks they reach, in
  // those between them and beyond them. Where they cannot, the frame is drawn
  // into planes of its own and the picture is left as it was. A case may draw
  // the same at `scale` times the size, where the titles' rows are enough to
  // be split among the threads.
  const LayerPlacement left{{13.0F, 9.0F}, {24.0F, 10.0F}, 0.0F, 1.0F};
  const LayerPlacement right{{47.0F, 16.0F}, {24.0F, 10.0F}, 0.0F, 1.0F};  // odd edges
  const LayerPlacement tall{{32.0F, 24.0F}, {24.0F, 30.0F}, 0.0F, 1.0F};
  struct Case {
    const char* name;
    std::vector<LayerPlacement> titles;
    bool inset = false;
    std::uint32_t pad = 0;
    bool full_range = false;
    bool taken = true;
    std::uint32_t scale = 1;
  };
  const std::vector<Case> cases{
      {"one title", {left}},
      {"two titles apart", {left, right}},
      {"an inset and a title", {right}, true},
      {"more than half the rows drawn over", {tall}, false, 0, false, false},
      {"rows with padding", {left}, false, 3, false, false},
      {"a full-range picture", {left}, false, 0, true, false},
      {"two titles apart over many rows", {left, right}, false, 0, false, true, 20},
  };
  support::ParallelFor threads(3, "test-rows");
  for (const Case& c : cases) {
    const std::uint32_t w = 64 * c.scale, h = 48 * c.scale;
    const CanvasSpec canvas{w, h, {10, 200, 30}};
    std::vector<Layer> layers{noisy_layer(w, h, c.full_range, 7, c.pad)};
    if (c.inset) {
      Layer inset = noisy_layer(16, 12, false, 3, 0);
      inset.placement = {{20.0F, 18.0F}, {16.0F, 12.0F}, 0.0F, 1.0F};
      layers.push_back(std::move(inset));
    }
    for (LayerPlacement placement : c.titles) {
      const auto scale = static_cast<float>(c.scale);
      placement.center = {placement.center.x * scale, placement.center.y * scale};
      placement.size = {placement.size.x * scale, placement.size.y * scale};
      const auto tw = static_cast<std::uint32_t>(placement.size.x),
                 th = static_cast<std::uint32_t>(placement.size.y);
      Layer title = image_layer(tw, th, pattern(tw, th, 5, false));
      title.placement = placement;
      layers.push_back(std::move(title));
    }
    std::vector<Layer> over = layers;
    Yuv420Planes reuse;
    Yuv420Planes given;
    given.y.resize(7);
    auto apart = Compositor::composite_yuv_on_cpu(canvas, layers, threads, reuse);
    auto drawn = Compositor::composite_yuv_on_cpu_over_base(canvas, over, threads, given);
    ASSERT_TRUE(apart && *apart && drawn && *drawn) << c.name;
    EXPECT_TRUE((*drawn)->y == (*apart)->y && (*drawn)->u == (*apart)->u &&
                (*drawn)->v == (*apart)->v)
        << c.name;
    EXPECT_EQ((*drawn)->width, w) << c.name;
    const auto& picture = std::get<Yuv420p>(over.front().content);
    if (c.taken) {
      EXPECT_TRUE(picture.y.empty() && picture.u.empty() && picture.v.empty())
          << c.name << ": the planes are taken";
      EXPECT_EQ(given.y.size(), 7U) << c.name << ": the planes given are left";
    } else {
      EXPECT_EQ(picture, std::get<Yuv420p>(layers.front().content))
          << c.name << ": the picture is left as it was";
    }
  }
}

TEST_F(Yuv, ACrossfadesHeldSideReadFromItsKeptLevelsGivesTheSameFrames) {
  // The frames of a crossfade as an export draws them, a title over each:
  // the incoming side holds its first picture up to the junction, the
  // outgoing side its last after it. With the held side's levels kept from
  // frame to frame, every frame has the samples of the frame drawn afresh,
  // on a canvas of sums halfway between two levels (the held side) and on
  // one whose rows end in pixels the vectors leave to the scalar loop.
  struct Side {
    std::uint32_t outgoing, incoming;  // pictures (0: the held one)
  };
  const std::vector<Side> frames{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 5},
                                 {4, 6}, {4, 7}, {8, 9}, {8, 9}};
  support::ParallelFor threads(3, "test-rows");
  for (const std::uint32_t w : {1024U, 100U}) {
    const std::uint32_t h = w == 1024 ? 1024 : 64;
    const CanvasSpec canvas{w, h, {10, 20, 30}};
    const auto picture = [&](std::uint32_t n) {
      if (n == 0 && w == 1024) return halfway_sums_layer(YuvMatrix::Bt601);
      return noisy_layer(w, h, false, 50 + n, n % 2 == 0 ? 0 : 3);
    };
    Layer title = image_layer(w / 2, h / 4, pattern(w / 2, h / 4, 5, false));
    title.placement = {{w / 2.0F, h / 2.0F}, {w / 2.0F, h / 4.0F}, 0.0F, 1.0F};
    CrossfadeLevels kept;
    std::vector<Layer> before;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const float progress = static_cast<float>(i + 1) / static_cast<float>(frames.size() + 1);
      std::vector<Layer> layers{
          Layer::transition(picture(frames[i].outgoing), picture(frames[i].incoming), "crossfade",
                            progress),
          title};
      const auto& fade = std::get<Transition>(layers.front().content);
      const auto* then = before.empty() ? nullptr : &std::get<Transition>(before.front().content);
      kept.same_as_before(then != nullptr && *fade.from == *then->from,
                          then != nullptr && *fade.to == *then->to);
      Yuv420Planes reuse;
      Yuv420Planes reuse_kept;
      auto fresh = Compositor::composite_yuv_on_cpu(canvas, layers, threads, reuse);
      auto drawn =
          Compositor::composite_yuv_on_cpu_over_base(canvas, layers, threads, reuse_kept, &kept);
      ASSERT_TRUE(fresh && *fresh && drawn && *drawn) << w << " wide, frame " << i;
      EXPECT_TRUE((*drawn)->y == (*fresh)->y && (*drawn)->u == (*fresh)->u &&
                  (*drawn)->v == (*fresh)->v)
          << w << " wide, frame " << i;
      before = std::move(layers);
    }
    // The levels are read, not summed again: a side said to be the same
    // that is not shows the picture kept.
    std::vector<Layer> layers{Layer::transition(picture(8), picture(10), "crossfade", 0.5F)};
    kept.same_as_before(false, true);
    Yuv420Planes reuse;
    Yuv420Planes reuse_kept;
    auto fresh = Compositor::composite_yuv_on_cpu(canvas, layers, threads, reuse);
    auto drawn =
        Compositor::composite_yuv_on_cpu_over_base(canvas, layers, threads, reuse_kept, &kept);
    ASSERT_TRUE(fresh && *fresh && drawn && *drawn);
    EXPECT_NE((*drawn)->y, (*fresh)->y) << w << " wide";
  }
}

TEST_F(Yuv, OddCanvasStaysInsideThePlanes) {
  const Yuv420Planes p = to_yuv(*this, gpu_, {5, 3, {255, 255, 255}}, {});
  EXPECT_EQ(p.y, std::vector<std::uint8_t>(15, 235));
  EXPECT_EQ(p.u, std::vector<std::uint8_t>(2, 128));
  EXPECT_EQ(p.v, std::vector<std::uint8_t>(2, 128));
  const Yuv420Planes thin = to_yuv(*this, gpu_, {1, 1, {0, 0, 0}}, {});
  EXPECT_EQ(thin.y, std::vector<std::uint8_t>{16});
  EXPECT_TRUE(thin.u.empty());
}

TEST_F(Yuv, VideoLayerWithEffectsThroughTheExportRoute) {
  Layer video = yuv_layer(16, 8, 235, 128, 128, false);
  video.effects.push_back({"gaussian_blur", {2.0F}});
  const Yuv420Planes p = to_yuv(*this, gpu_, {16, 8, {0, 0, 0}}, {video});
  for (std::uint8_t y : p.y) {
    EXPECT_GE(y, 234);
    EXPECT_LE(y, 235);
  }
}

}  // namespace
}  // namespace tarvane::compositor::testing
