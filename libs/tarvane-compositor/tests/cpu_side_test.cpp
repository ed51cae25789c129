// GPU-free parts: error texts, layer validation, placement uniforms, the
// effect table, the CPU YUV conversion and transition layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "layer_validation.hpp"
#include "placement.hpp"
#include "plain_loops.hpp"
#include "tarvane/compositor/compositor_error.hpp"
#include "tarvane/compositor/effects.hpp"
#include "tarvane/compositor/layer.hpp"
#include "tarvane/compositor/yuv420_planes.hpp"
#include "upright_image.hpp"

namespace tarvane::compositor {
namespace {

TEST(CompositorError, DisplayTexts) {
  const std::vector<std::pair<CompositorError, std::string>> cases{
      {CompositorError::no_adapter(), "no GPU adapter available"},
      {CompositorError::request_device("lost"), "failed to request GPU device: lost"},
      {CompositorError::invalid_canvas(0, 1080), "invalid canvas dimensions: 0x1080"},
      {CompositorError::invalid_yuv_layer(1919, 1080), "invalid YUV layer dimensions: 1919x1080"},
      {CompositorError::rgba_size_mismatch(15, 16),
       "layer RGBA buffer size mismatch: got 15 bytes, expected 16"},
      {CompositorError::buffer_map(), "GPU buffer map failed"},
      {CompositorError::texture_too_large(9000, 10, 8192),
       "texture of 9000x10 exceeds the GPU's largest 2D texture side of 8192"},
      {CompositorError::yuv_plane_too_short("u", 3, 4),
       "YUV u plane too short: got 3 bytes, expected at least 4"},
      {CompositorError::yuv_stride_too_small("y", 2, 4),
       "YUV y plane stride 2 is below its row width 4"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.message(), text);
}

// Zero-filled planes whose lengths and strides are given apart from the picture size, so that a
// case can spoil just one of them. U and V get the same length, and a short chroma plane is
// expected to be reported as u.
Layer yuv(std::uint32_t w, std::uint32_t h, std::size_t y_bytes, std::size_t c_bytes,
          std::uint32_t y_stride, std::uint32_t c_stride) {
  Layer layer;
  layer.content = Yuv420p{std::vector<std::uint8_t>(y_bytes),
                          std::vector<std::uint8_t>(c_bytes),
                          std::vector<std::uint8_t>(c_bytes),
                          w,
                          h,
                          y_stride,
                          c_stride,
                          c_stride,
                          false};
  return layer;
}

// The byte count is independent of w and h: the overflow case claims 0xFFFFFFFF a side yet
// allocates four bytes.
Layer rgba(std::uint32_t w, std::uint32_t h, std::size_t bytes) {
  Layer layer;
  layer.content = Rgba{std::make_shared<const std::vector<std::uint8_t>>(bytes), w, h};
  return layer;
}

TEST(ValidateLayers, RefusesBadInputBeforeGpuWork) {
  struct Case {
    const char* name;
    std::uint32_t w, h;
    std::vector<Layer> layers;
    std::optional<CompositorError> error;
  };
  std::vector<Case> cases;
  cases.push_back({"zero canvas", 0, 1080, {}, CompositorError::invalid_canvas(0, 1080)});
  cases.push_back(
      {"canvas above the limit", 8193, 2, {}, CompositorError::texture_too_large(8193, 2, 8192)});
  cases.push_back({"zero-sized yuv", 1920, 1080, {}, CompositorError::invalid_yuv_layer(0, 1080)});
  // back() is the case just pushed, so each layer line has to stay after its own push_back and
  // before the next.
  cases.back().layers.push_back(yuv(0, 1080, 0, 0, 0, 0));
  // An odd side has chroma for its last half block: 1919 × 1079 has 960 × 540.
  cases.push_back({"odd yuv", 1920, 1080, {}, std::nullopt});
  cases.back().layers.push_back(yuv(1919, 1079, 1919 * 1079, 960 * 540, 1919, 960));
  cases.push_back({"odd yuv without its last chroma row", 1920, 1080, {},
                   CompositorError::yuv_plane_too_short("u", 960 * 539, 960 * 540)});
  cases.back().layers.push_back(yuv(1919, 1079, 1919 * 1079, 960 * 539, 1919, 960));
  cases.push_back({"even yuv", 1920, 1080, {}, std::nullopt});
  cases.back().layers.push_back(yuv(1920, 1080, 1920 * 1080, 960 * 540, 1920, 960));
  cases.push_back({"padded yuv exactly long enough", 8, 8, {}, std::nullopt});
  // The last row needs its width, not the whole stride: 16 × (2 − 1) + 4 = 20 bytes. The next case
  // has 19 and is refused.
  cases.back().layers.push_back(yuv(4, 2, 16 + 4, 2, 16, 2));
  cases.push_back({"short y plane", 8, 8, {}, CompositorError::yuv_plane_too_short("y", 19, 20)});
  cases.back().layers.push_back(yuv(4, 2, 19, 2, 16, 2));
  cases.push_back(
      {"short chroma plane", 8, 8, {}, CompositorError::yuv_plane_too_short("u", 3, 4)});
  cases.back().layers.push_back(yuv(4, 4, 16, 3, 4, 2));
  cases.push_back(
      {"stride below width", 8, 8, {}, CompositorError::yuv_stride_too_small("y", 3, 4)});
  // 64 bytes are ample for two rows, so the stride alone is the reason to refuse.
  cases.back().layers.push_back(yuv(4, 2, 64, 2, 3, 2));
  cases.push_back(
      {"yuv above the limit", 16, 16, {}, CompositorError::texture_too_large(8194, 2, 8192)});
  cases.back().layers.push_back(yuv(8194, 2, 8194 * 2, 4097, 8194, 4097));
  cases.push_back({"rgba short", 4, 4, {}, CompositorError::rgba_size_mismatch(15, 16)});
  cases.back().layers.push_back(rgba(2, 2, 15));
  cases.push_back({"rgba zero sized", 4, 4, {}, CompositorError::rgba_size_mismatch(0, 0)});
  // Zero bytes match the computed size 0 × 5 × 4, yet an image without pixels is refused.
  cases.back().layers.push_back(rgba(0, 5, 0));
  cases.push_back(
      {"rgba overflowing size", 4, 4, {}, CompositorError::rgba_size_mismatch(4, UINT64_MAX)});
  // (2^32 − 1)² × 4 is nearly 2^66 and doesn't fit in 64 bits; the expected size is then reported
  // as UINT64_MAX, not as the wrapped product.
  cases.back().layers.push_back(rgba(0xFFFFFFFF, 0xFFFFFFFF, 4));
  cases.push_back(
      {"rgba above the limit", 4, 4, {}, CompositorError::texture_too_large(8200, 1, 8192)});
  cases.back().layers.push_back(rgba(8200, 1, 8200 * 4));
  cases.push_back(
      {"transition with a bad to side", 4, 4, {}, CompositorError::rgba_size_mismatch(3, 4)});
  // The from side is right (1 × 1 × 4 bytes), so this error shows that validation reaches the to
  // side as well.
  cases.back().layers.push_back(Layer::transition(rgba(1, 1, 4), rgba(1, 1, 3), "crossfade", 0.5F));
  cases.push_back({"solid and adjustment pass", 4, 4, {}, std::nullopt});
  cases.back().layers.push_back(Layer{{}, Solid{}, {}, {}});
  cases.back().layers.push_back(Layer{{}, Adjustment{}, {}, {}});

  for (const Case& c : cases) {
    auto result = validate_layers(c.w, c.h, c.layers, 8192);
    if (c.error) {
      ASSERT_FALSE(result.has_value()) << c.name;
      EXPECT_EQ(result.error(), *c.error) << c.name << ": " << result.error().message();
    } else {
      // gtest evaluates the streamed part only when the check fails, and then there is an error to
      // read.
      EXPECT_TRUE(result.has_value()) << c.name << ": " << result.error().message();
    }
  }
}

TEST(PlacementUniforms, FollowTheCanvasMapping) {
  const LayerPlacement p{{30.0F, 20.0F}, {40.0F, 10.0F}, 0.0F, 0.75F};
  const PlacementUniforms u =
      placement_uniforms(200, 100, p, UvRect{0.1F, 0.2F, 0.9F, 0.8F}, 0.5F, 1.0F);
  // The matrix takes quad corners at ±0.5 to clip space, which is 2 units wide: 2 × 40 / 200 = 0.4
  // and −2 × 10 / 100 = −0.2, negative since clip y points up and canvas y down. The −0.0 entries
  // compare equal to 0.
  EXPECT_FLOAT_EQ(u.linear[0], 0.4F);   // 2·w/W
  EXPECT_FLOAT_EQ(u.linear[1], -0.0F);  // −2·w·sin/H
  EXPECT_FLOAT_EQ(u.linear[2], -0.0F);
  EXPECT_FLOAT_EQ(u.linear[3], -0.2F);  // −2·h/H
  // The centre in clip space: 2 × 30 / 200 − 1 = −0.7 and 1 − 2 × 20 / 100 = 0.6.
  EXPECT_FLOAT_EQ(u.trans_opacity[0], -0.7F);
  EXPECT_FLOAT_EQ(u.trans_opacity[1], 0.6F);
  // The opacity argument 0.5 is used, not the placement's own 0.75, so a caller must pass the
  // opacity it wants.
  EXPECT_FLOAT_EQ(u.trans_opacity[2], 0.5F);
  EXPECT_FLOAT_EQ(u.trans_opacity[3], 1.0F);
  EXPECT_FLOAT_EQ(u.uv_rect[2], 0.9F);

  // A quarter turn clockwise: the content's right (+x) points down the canvas.
  const LayerPlacement r{{50.0F, 50.0F}, {20.0F, 10.0F}, std::numbers::pi_v<float> / 2, 1.0F};
  const PlacementUniforms q = placement_uniforms(100, 100, r, UvRect{}, 1.0F, 0.0F);
  // The cosine of a quarter turn isn't exactly 0 in floats, hence the tolerance. The first two
  // entries say where content x goes, −2 × 20 / 100 = −0.4 on clip y; the third takes content y to
  // clip x, −2 × 10 / 100 = −0.2.
  EXPECT_NEAR(q.linear[0], 0.0F, 1e-6F);
  EXPECT_NEAR(q.linear[1], -0.4F, 1e-6F);  // clip y goes down as canvas y goes up
  EXPECT_NEAR(q.linear[2], -0.2F, 1e-6F);

  const PlacementUniforms full = full_canvas_placement(0.25F);
  EXPECT_EQ(full.linear, (std::array<float, 4>{2.0F, 0.0F, 0.0F, -2.0F}));
  EXPECT_EQ(full.trans_opacity, (std::array<float, 4>{0.0F, 0.0F, 0.25F, 0.0F}));
}

TEST(InkBox, BoundsTheTexelsThatAreNotFullyTransparent) {
  const auto image = [](std::uint32_t w, std::uint32_t h, std::vector<std::pair<std::uint32_t, std::uint32_t>> inked) {
    std::vector<std::uint8_t> px(std::size_t{w} * h * 4, 0);
    for (auto [x, y] : inked) px[(std::size_t{y} * w + x) * 4 + 3] = 1;
    return px;
  };
  // Without ink x1 is 0, which an inked box can't have: its ends are exclusive, so x1 is at least
  // 1.
  EXPECT_EQ(ink_box(image(6, 4, {}), 6, 4).x1, 0U);
  EXPECT_EQ(ink_box(image(6, 4, {{2, 1}}), 6, 4), (InkBox{2, 1, 3, 2}));
  EXPECT_EQ(ink_box(image(6, 4, {{4, 0}, {1, 3}}), 6, 4), (InkBox{1, 0, 5, 4}));
  EXPECT_EQ(ink_box(std::vector<std::uint8_t>(6 * 4 * 4, 255), 6, 4), (InkBox{0, 0, 6, 4}));
}

TEST(UprightImageRows, BlendEveryTexelStraightAlphaOverWhatIsBelow) {
  // Texels of every kind (transparent, opaque, between, runs of eight
  // transparent ones) over noise, in rows of several lengths and offsets:
  // each pixel is the texel's colour by its alpha plus the pixel's by the
  // rest, each rounded to nearest, and the alphas "over", clamped.
  for (const bool plain : {false, true}) {
    // Both settings run the same cases against the same expected values, so they must agree byte
    // for byte.
    const PlainLoops loops(plain);
    // Adding 127 rounds to nearest, with no ties since 255 is odd: 200 × 130 / 255 is 101.96, and
    // 26127 / 255 gives 102.
    const auto times = [](int a, int b) { return (a * b + 127) / 255; };
    struct Case {
      std::uint32_t width;  // texels a row
      std::uint32_t left;   // the canvas column of the first
    };
    // Widths below, at and just past eight, and longer ones that are and aren't multiples of
    // eight, give both whole groups of eight and leftover texels. The canvas is eight columns
    // wider, which leaves pixels beside the image that must stay as they were.
    for (const Case c : {Case{1, 0}, Case{7, 3}, Case{8, 0}, Case{9, 5}, Case{40, 1}, Case{61, 2}}) {
      const std::uint32_t rows = 3, canvas_width = c.width + 8;
      std::uint32_t seed = 11 + c.width;
      const auto noise = [&] {
        // Unsigned arithmetic wraps, which is intended here. The seed depends on the width alone,
        // so both settings see the same bytes.
        return static_cast<std::uint8_t>((seed = seed * 1664525U + 1013904223U) >> 24);
      };
      std::vector<std::uint8_t> texels(std::size_t{c.width} * rows * 4);
      for (std::size_t i = 0; i < texels.size(); i += 4) {
        for (std::size_t k = 0; k < 3; ++k) texels[i + k] = noise();
        const std::size_t texel = i / 4 % c.width;
        const std::uint8_t kinds[] = {0, 255, 1, 254, noise()};
        // In rows long enough, texels 8 to 23 are two runs of eight transparent ones. Elsewhere
        // the five kinds take turns, shifted by one each row, so a column meets different alphas.
        texels[i + 3] = texel >= 8 && texel < 24 ? 0 : kinds[(texel + i / 4 / c.width) % 5];
      }
      const Rgba image{std::make_shared<const std::vector<std::uint8_t>>(texels), c.width, rows};
      const UprightImage placed{&image, c.left, c.left + c.width, 0, rows, c.left, 0};
      std::vector<std::uint8_t> below(std::size_t{canvas_width} * rows * 4);
      for (auto& byte : below) byte = noise();
      std::vector<std::uint8_t> drawn = below;
      upright_image_rows(placed, drawn.data(), std::size_t{canvas_width} * 4, 0, rows);
      for (std::uint32_t y = 0; y < rows; ++y) {
        for (std::uint32_t x = 0; x < canvas_width; ++x) {
          const std::size_t at = (std::size_t{y} * canvas_width + x) * 4;
          std::array<int, 4> want{below[at], below[at + 1], below[at + 2], below[at + 3]};
          if (x >= c.left && x < c.left + c.width) {
            const std::uint8_t* t = &texels[(std::size_t{y} * c.width + x - c.left) * 4];
            const int a = t[3];
            // With a = 0 this gives back the pixel below exactly, as times(v, 255) = v; with a =
            // 255 it gives the texel. Skipping or copying such texels therefore changes no byte.
            for (int k = 0; k < 3; ++k)
              want[k] = std::min(255, times(t[k], a) + times(want[k], 255 - a));
            want[3] = std::min(255, a + times(want[3], 255 - a));
          }
          for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(drawn[at + k], want[k])
                << "width " << c.width << " pixel " << x << "," << y << " channel " << k;
          }
        }
      }
    }
  }
}

TEST(CropToInk, KeepsWhereEveryTexelLandsAndGrowsOneTexel) {
  // Ink in texels 40..49 × 10..19 of a 100 × 50 image shown at twice its size,
  // turned by 30°, mirrored left to right.
  const LayerPlacement p{{300.0F, 200.0F}, {200.0F, 100.0F}, 0.5235988F, 0.8F};
  const UvRect uv{1.0F, 0.0F, 0.0F, 1.0F};
  // Columns 40 to 49 grow to 39 to 50, which is 12 texels, and at two canvas pixels a texel that
  // makes 24. In texture coordinates this is 0.39 to 0.51 across, and 9 / 50 = 0.18 to 21 / 50 =
  // 0.42 down; u0 stays the larger, which keeps the mirroring.
  const auto part = crop_to_ink(p, uv, 100, 50, InkBox{40, 10, 50, 20});
  ASSERT_TRUE(part.has_value());
  ASSERT_TRUE(part->visible);
  EXPECT_NEAR(part->placement.size.x, 2.0F * 12, 1e-3F);  // 10 texels + one each side
  EXPECT_NEAR(part->placement.size.y, 2.0F * 12, 1e-3F);
  EXPECT_EQ(part->placement.opacity, 0.8F);
  EXPECT_NEAR(part->uv_rect.u0, 0.51F, 1e-6F);  // still mirrored
  EXPECT_NEAR(part->uv_rect.u1, 0.39F, 1e-6F);
  EXPECT_NEAR(part->uv_rect.v0, 0.18F, 1e-6F);
  EXPECT_NEAR(part->uv_rect.v1, 0.42F, 1e-6F);
  // The cut quad's corners land where those texture coordinates landed on the whole quad.
  const auto corner = [](const LayerPlacement& q, const UvRect& r, float cx, float cy) {
    // cx and cy run from −0.5 to 0.5 over the quad, which is scaled, turned about its centre, then
    // moved. Canvas y points down, so a positive angle turns clockwise.
    const float c = std::cos(q.rotation), s = std::sin(q.rotation);
    const float x = q.center.x + q.size.x * cx * c - q.size.y * cy * s;
    const float y = q.center.y + q.size.x * cx * s + q.size.y * cy * c;
    const float u = r.u0 + (r.u1 - r.u0) * (cx + 0.5F), v = r.v0 + (r.v1 - r.v0) * (cy + 0.5F);
    return std::array<float, 4>{x, y, u, v};
  };
  const auto cut = corner(part->placement, part->uv_rect, -0.5F, -0.5F);
  // Solves the lambda's u and v for the place on the whole quad: u = 0.51 gives (0.51 − 1) / (0 −
  // 1) − 0.5 = −0.01, and v = 0.18 gives −0.32.
  const float cx = (cut[2] - uv.u0) / (uv.u1 - uv.u0) - 0.5F;
  const float cy = (cut[3] - uv.v0) / (uv.v1 - uv.v0) - 0.5F;
  const auto whole = corner(p, uv, cx, cy);
  EXPECT_NEAR(cut[0], whole[0], 1e-3F);
  EXPECT_NEAR(cut[1], whole[1], 1e-3F);

  // Nothing inked: nothing to draw. Ink over most of the image, or a
  // degenerate rectangle: the whole quad.
  EXPECT_FALSE(crop_to_ink(p, uv, 100, 50, InkBox{})->visible);
  // This rectangle shows texels 0 to 20 across, and the ink, even when grown, begins at 39.
  EXPECT_FALSE(crop_to_ink(p, UvRect{0.0F, 0.0F, 0.2F, 1.0F}, 100, 50, InkBox{40, 10, 50, 20})->visible);
  EXPECT_FALSE(crop_to_ink(p, uv, 100, 50, InkBox{0, 0, 95, 50}).has_value());
  // With u0 = u1 a texture coordinate gives no place on the quad, as finding it would divide by u1
  // − u0 = 0.
  EXPECT_FALSE(crop_to_ink(p, UvRect{0.5F, 0.0F, 0.5F, 1.0F}, 100, 50, InkBox{40, 10, 50, 20}).has_value());
}

TEST(EffectsLookup, GivesTheSlotOfEachParameter) {
  EXPECT_EQ(effects::lookup("glitch", "seed"), 1U);
  EXPECT_EQ(effects::lookup("glow", "threshold"), 0U);
  EXPECT_EQ(effects::lookup("glow", "intensity"), 1U);
  EXPECT_EQ(effects::lookup("gaussian_blur", "radius"), 0U);
  EXPECT_EQ(effects::lookup("vignette", "seed"), std::nullopt);
  EXPECT_EQ(effects::lookup("no_such_effect", "amount"), std::nullopt);
  // Adding or removing an effect or a transition means changing these counts too.
  EXPECT_EQ(effects::effect_ids().size(), 10U);
  EXPECT_EQ(transitions::transition_ids().size(), 8U);
}

TEST(LegacyRgbaToYuv, UsesIntegerBt709) {
  struct Case {
    std::array<std::uint8_t, 3> rgb;
    int y, u, v;
  };
  // Red shows how negative chroma rounds: (−26 × 255 + 128) >> 8 is −6502 >> 8 = −26, as the shift
  // floors, and adding 128 gives 102. A division by 256 would truncate to −25 and give 103.
  for (const Case& c : {Case{{0, 0, 0}, 16, 128, 128}, Case{{255, 255, 255}, 235, 128, 128},
                        Case{{255, 0, 0}, 63, 102, 240}}) {
    std::vector<std::uint8_t> px(16, 255);
    for (std::size_t i = 0; i < 16; ++i) {
      if (i % 4 != 3) px[i] = c.rgb[i % 4];
    }
    const Yuv420Planes out = legacy_rgba_to_yuv420p(px, 2, 2);
    ASSERT_EQ(out.y.size(), 4U);
    ASSERT_EQ(out.u.size(), 1U);
    EXPECT_EQ(out.y[3], c.y);
    EXPECT_EQ(out.u[0], c.u);
    EXPECT_EQ(out.v[0], c.v);
  }
  // Chroma of a block comes from the floored average of its four pixels.
  const std::vector<std::uint8_t> block{255, 0, 0,   255, 0,  255, 0,  255,
                                        0,   0, 255, 255, 10, 20,  30, 255};
  const Yuv420Planes out = legacy_rgba_to_yuv420p(block, 2, 2);
  // r = 66, g = 68 and b = 71, so u = (516 >> 8) + 128 = 130 and v = (−126 >> 8) + 128 = 127.
  const int r = (255 + 0 + 0 + 10) >> 2, g = (0 + 255 + 0 + 20) >> 2, b = (0 + 0 + 255 + 30) >> 2;
  EXPECT_EQ(out.u[0], ((-26 * r - 86 * g + 112 * b + 128) >> 8) + 128);
  EXPECT_EQ(out.v[0], ((112 * r - 102 * g - 10 * b + 128) >> 8) + 128);
  // A short list never reads past its end; missing pixels count as black.
  const Yuv420Planes short_out = legacy_rgba_to_yuv420p(std::vector<std::uint8_t>(8, 255), 2, 2);
  // Eight bytes hold the two white pixels of the top row; the bottom row comes out at luma 16.
  EXPECT_EQ(short_out.y, (std::vector<std::uint8_t>{235, 235, 16, 16}));
}

TEST(TransitionLayer, ClampsProgressAndCopiesDeeply) {
  Layer from{{}, Solid{{1, 2, 3, 4}}, {}, {}};
  Layer to{{}, Solid{{5, 6, 7, 8}}, {}, {}};
  const Layer t = Layer::transition(from, to, "crossfade", 1.5F);
  const Layer copy = t;
  const auto& tc = std::get<Transition>(copy.content);
  EXPECT_EQ(tc.progress, 1.0F);
  // The copy has its own sides: a shared pointer here would let a change to one layer show in the
  // other.
  EXPECT_NE(tc.from.get(), std::get<Transition>(t.content).from.get());
  EXPECT_EQ(std::get<Solid>(tc.to->content).rgba[0], 5);
  EXPECT_EQ(copy.placement.opacity, 1.0F);
  // NaN fails ordered comparisons, so std::clamp alone would let it through; it has to come out as
  // 0.
  EXPECT_EQ(std::get<Transition>(Layer::transition(from, to, "x", NAN).content).progress, 0.0F);
  EXPECT_EQ(std::get<Transition>(Layer::transition(from, to, "x", -1.0F).content).progress, 0.0F);
}

}  // namespace
}  // namespace tarvane::compositor
