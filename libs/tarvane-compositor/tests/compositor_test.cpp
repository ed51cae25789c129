// Frame pass, placement, blending and resource reuse on the real device.
#include <numbers>

#include "gpu_fixture.hpp"

namespace tarvane::compositor::testing {
namespace {

using Compositing = GpuTest;

TEST_F(Compositing, EmptyListIsTheOpaqueBackground) {
  const RgbaFrame f = render({5, 3, {10, 200, 30}}, {});
  ASSERT_EQ(f.bytes.size(), 5U * 3U * 4U);
  for (std::uint32_t y = 0; y < 3; ++y) {
    for (std::uint32_t x = 0; x < 5; ++x) EXPECT_EQ(pixel(f, x, y), (Pixel{10, 200, 30, 255}));
  }
}

// Equality covers the alpha bytes too, so it holds because the default pattern is opaque; a
// translucent one would come back with alpha 255.
TEST_F(Compositing, FullCanvasImageIsReproducedExactly) {
  const auto px = pattern(13, 7);
  const RgbaFrame f = render({13, 7, {0, 0, 0}}, {image_layer(13, 7, px)});
  EXPECT_EQ(f.bytes, px);
}

// A 2 × 2 image: red, green / blue, white.
std::vector<std::uint8_t> quad_image() {
  return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
}

TEST_F(Compositing, UvRectFlipsRotationAndCrop) {
  const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
      white{255, 255, 255, 255};
  struct Case {
    const char* name;
    UvRect uv;
    float rotation;
    Pixel top_left, top_right, bottom_left, bottom_right;
  };
  // UV rectangles read u0, v0, u1, v1, so swapping u0 and u1 mirrors the image. Corners are listed
  // as they appear on the canvas.
  const std::vector<Case> cases{
      {"plain", {0, 0, 1, 1}, 0.0F, red, green, blue, white},
      {"mirrored left to right", {1, 0, 0, 1}, 0.0F, green, red, white, blue},
      {"upside down", {0, 1, 1, 0}, 0.0F, blue, white, red, green},
      // Clockwise quarter turn: the content's top edge ends on the right.
      {"quarter turn", {0, 0, 1, 1}, std::numbers::pi_v<float> / 2, blue, red, white, green},
  };
  for (const Case& c : cases) {
    Layer layer = image_layer(2, 2, quad_image());
    // The 2 × 2 image fills the 8 × 8 canvas, four pixels a texel. The centre of a corner pixel
    // falls 0.5 / 8 × 2 = 0.125 texels in, outside the first texel centre at 0.5, so with clamped
    // edges no neighbour's colour mixes in. The quad is square and centred, so a quarter turn
    // still covers the canvas.
    layer.placement.center = {4.0F, 4.0F};
    layer.placement.size = {8.0F, 8.0F};
    layer.placement.rotation = c.rotation;
    layer.uv_rect = c.uv;
    const RgbaFrame f = render({8, 8, {0, 0, 0}}, {layer});
    EXPECT_LE(max_diff(pixel(f, 0, 0), c.top_left), 1) << c.name;
    EXPECT_LE(max_diff(pixel(f, 7, 0), c.top_right), 1) << c.name;
    EXPECT_LE(max_diff(pixel(f, 0, 7), c.bottom_left), 1) << c.name;
    EXPECT_LE(max_diff(pixel(f, 7, 7), c.bottom_right), 1) << c.name;
  }

  // Cropping to the right half of a 4 × 1 image samples texels 2 and 3 exactly.
  Layer strip = image_layer(4, 1, {10, 0, 0, 255, 20, 0, 0, 255, 30, 0, 0, 255, 40, 0, 0, 255});
  strip.placement = {{1.0F, 0.5F}, {2.0F, 1.0F}, 0.0F, 1.0F};
  // The centre of pixel 0 has u = 0.5 + 0.25 × 0.5 = 0.625, which is 2.5 texels, the centre of
  // texel 2; pixel 1 gives 3.5. On a centre a linear filter adds nothing from the neighbours,
  // hence the exact comparison.
  strip.uv_rect = {0.5F, 0.0F, 1.0F, 1.0F};
  const RgbaFrame cropped = render({2, 1, {0, 0, 0}}, {strip});
  EXPECT_EQ(pixel(cropped, 0, 0), (Pixel{30, 0, 0, 255}));
  EXPECT_EQ(pixel(cropped, 1, 0), (Pixel{40, 0, 0, 255}));
}

TEST_F(Compositing, SolidLandsOnItsPlacedQuad) {
  Layer solid = solid_layer(16, 8, {255, 0, 0, 255});
  solid.placement.center = {6.0F, 3.0F};
  solid.placement.size = {4.0F, 2.0F};
  const RgbaFrame f = render({16, 8, {0, 0, 255}}, {solid});
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) {
      // Centre 6 ± 2 and 3 ± 1 give columns [4, 8) and rows [2, 4). The edges fall between pixels,
      // so no pixel centre lies on one and no tolerance is needed.
      const bool inside = x >= 4 && x < 8 && y >= 2 && y < 4;
      const Pixel want = inside ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255};
      EXPECT_EQ(pixel(f, x, y), want) << x << "," << y;
    }
  }
}

TEST_F(Compositing, StraightAlphaBlendingAndOpaqueResult) {
  // Colour (255, 0, 0, 128) at opacity 0.5 over white: source alpha 128/255 × 0.5.
  const RgbaFrame f = render({4, 4, {255, 255, 255}}, {solid_layer(4, 4, {255, 0, 0, 128}, 0.5F)});
  // a is 0.251, so green and blue of the white background keep 255 × (1 − a) = 191, while red
  // stays at 64 + 191 = 255.
  const double a = 128.0 / 255.0 * 0.5;
  const int rest = static_cast<int>(std::lround(255.0 * (1.0 - a)));
  EXPECT_LE(max_diff(pixel(f, 1, 1), Pixel{255, rest, rest, 255}), 1);

  // Translucent image layers still leave every pixel opaque.
  const RgbaFrame g = render({6, 6, {0, 0, 0}}, {image_layer(6, 6, pattern(6, 6, 3, false), 0.3F)});
  for (std::size_t i = 3; i < g.bytes.size(); i += 4) ASSERT_EQ(g.bytes[i], 255);
}

TEST_F(Compositing, EffectPathMatchesPlainPathForNeutralEffects) {
  // Premultiplied scratch + composite equals the straight-alpha draw.
  Layer plain = image_layer(8, 8, pattern(8, 8, 5, false), 0.5F);
  Layer with_effect = plain;
  // A vignette at 0 and an unknown effect name must both leave the picture as the plain draw has
  // it; the unknown name is no error. Translucent texels and opacity 0.5 would show an alpha
  // applied twice or left out.
  with_effect.effects.push_back({"vignette", {0.0F}});
  Layer with_unknown = plain;
  with_unknown.effects.push_back({"no_such_effect", {1.0F}});
  const CanvasSpec canvas{8, 8, {40, 80, 120}};
  const RgbaFrame a = render(canvas, {plain});
  EXPECT_LE(frame_diff(a, render(canvas, {with_effect})), 1);
  EXPECT_LE(frame_diff(a, render(canvas, {with_unknown})), 1);
}

TEST_F(Compositing, NarrowCanvasAndSizeChangesReadBackCorrectly) {
  const auto before = gpu_->compositor.stats().target_creations;
  const auto px = pattern(1, 5, 7);
  EXPECT_EQ(render_on_device({1, 5, {0, 0, 0}}, {image_layer(1, 5, px)}).bytes, px);
  const auto px2 = pattern(70, 3, 8);
  const RgbaFrame f = render_on_device({70, 3, {0, 0, 0}}, {image_layer(70, 3, px2)});
  EXPECT_EQ(f.width, 70U);
  EXPECT_EQ(f.bytes, px2);
  // One new target for each of the two sizes. The empty frame below keeps the last size, so it
  // must not create another.
  EXPECT_EQ(gpu_->compositor.stats().target_creations, before + 2);
  render_on_device({70, 3, {0, 0, 0}}, {});
  EXPECT_EQ(gpu_->compositor.stats().target_creations, before + 2);
}

TEST_F(Compositing, UploadTexturesAndScratchAreReused) {
  // A size no other test uses, so the pool counts are this test's own.
  const std::vector<Layer> two{image_layer(3, 5, pattern(3, 5, 1)),
                               image_layer(3, 5, pattern(3, 5, 2))};
  const auto start = gpu_->compositor.stats();
  // Both images are needed in the same frame, so they can't share a texture although their sizes
  // are equal: two are created. The next frame takes those two again.
  render_on_device({9, 9, {0, 0, 0}}, two);
  EXPECT_EQ(gpu_->compositor.stats().upload_textures_created, start.upload_textures_created + 2);
  render_on_device({9, 9, {0, 0, 0}}, two);
  EXPECT_EQ(gpu_->compositor.stats().upload_textures_created, start.upload_textures_created + 2);

  // Textures of a size unused for a while are released and made again.
  for (std::uint64_t i = 0; i < Compositor::kUploadIdleFrames; ++i) render_on_device({2, 2, {0, 0, 0}}, {});
  // A release doesn't lower the created count, so it still shows two here. That the textures are
  // gone shows in the next frame, which has to create one.
  const auto idle = gpu_->compositor.stats();
  EXPECT_EQ(idle.upload_textures_created, start.upload_textures_created + 2);
  render_on_device({9, 9, {0, 0, 0}}, {image_layer(3, 5, pattern(3, 5, 1))});
  EXPECT_EQ(gpu_->compositor.stats().upload_textures_created, idle.upload_textures_created + 1);
  EXPECT_LE(gpu_->compositor.stats().upload_textures, idle.upload_textures + 1);

  Layer blurred = solid_layer(9, 9, {255, 0, 0, 255});
  blurred.effects.push_back({"gaussian_blur", {2.0F}});
  render_on_device({9, 9, {0, 0, 0}}, {blurred});
  // Read after the first blurred frame, which may have had to create scratch images. Two blurred
  // layers in one frame then manage with what is there, while a canvas one pixel wider needs a new
  // creation.
  const auto scratch_after_first = gpu_->compositor.stats().scratch_creations;
  render_on_device({9, 9, {0, 0, 0}}, {blurred, blurred});
  EXPECT_EQ(gpu_->compositor.stats().scratch_creations, scratch_after_first);
  render_on_device({10, 9, {0, 0, 0}}, {blurred});
  EXPECT_EQ(gpu_->compositor.stats().scratch_creations, scratch_after_first + 1);
}

TEST_F(Compositing, MostlyTransparentImagesAreUploadedOnceAndDrawnWhereInked) {
  // A canvas-sized title: ink in a small band, transparent elsewhere. The
  // same image with a touch of alpha in two far corners is drawn whole; the
  // two frames agree within that touch (one level).
  const std::uint32_t W = 96, H = 64;
  std::vector<std::uint8_t> title(std::size_t{W} * H * 4, 0);
  for (std::uint32_t y = 28; y < 36; ++y) {
    for (std::uint32_t x = 20; x < 70; ++x) {
      std::uint8_t* p = title.data() + (std::size_t{y} * W + x) * 4;
      // Alpha runs from 100 to 198 across the band. Green wraps past 255: x = 52 gives 260, stored
      // as 4.
      p[0] = 250, p[1] = static_cast<std::uint8_t>(x * 5), p[2] = 40, p[3] = static_cast<std::uint8_t>(60 + x * 2);
    }
  }
  std::vector<std::uint8_t> whole = title;
  // Alpha 1 in the first and the last texel stretches the inked box to the whole image. Their
  // colour is black, so drawing them darkens what lies below by at most one level, which is the
  // tolerance used further down.
  whole[3] = 1;
  whole[whole.size() - 1] = 1;
  const Layer below = image_layer(W, H, pattern(W, H, 9));
  struct Case {
    const char* name;
    LayerPlacement placement;
    UvRect uv;
  };
  // The cropped case starts at u = 0.3, texel 28.8, inside the ink of columns 20 to 69, so there
  // the crop itself cuts the ink.
  const std::vector<Case> cases{
      {"in place", {{48.0F, 32.0F}, {96.0F, 64.0F}, 0.0F, 1.0F}, {}},
      {"scaled down and moved", {{40.0F, 25.0F}, {61.0F, 41.0F}, 0.0F, 0.9F}, {}},
      {"turned and mirrored", {{50.0F, 30.0F}, {80.0F, 56.0F}, 0.4F, 1.0F}, {1.0F, 0.0F, 0.0F, 1.0F}},
      {"cropped", {{48.0F, 32.0F}, {96.0F, 64.0F}, 0.0F, 1.0F}, {0.3F, 0.1F, 0.8F, 0.9F}},
  };
  for (const Case& c : cases) {
    Layer cut = image_layer(W, H, title);
    Layer full = image_layer(W, H, whole);
    for (Layer* l : {&cut, &full}) {
      l->placement = c.placement;
      l->uv_rect = c.uv;
    }
    const RgbaFrame a = render({W, H, {0, 0, 0}}, {below, cut});
    const RgbaFrame b = render({W, H, {0, 0, 0}}, {below, full});
    EXPECT_LE(frame_diff(a, b), 1) << c.name;
  }

  const Layer same = image_layer(W, H, title);
  const auto before = gpu_->compositor.stats().rgba_uploads;
  // Both frames pass the same layer and so the same shared pixel buffer; the second must draw
  // without uploading it again.
  render_on_device({W, H, {0, 0, 0}}, {same});
  render_on_device({W, H, {0, 0, 0}}, {same});
  EXPECT_EQ(gpu_->compositor.stats().rgba_uploads, before + 1);
}

TEST_F(Compositing, InvalidFramesTouchNothing) {
  const auto before = gpu_->compositor.stats();
  // This frame fails on its canvas, the next on a layer and through the other entry point; both
  // must be refused before a render target is made.
  auto too_large = gpu_->compositor.composite_rgba(gpu_->context, {8193, 4, {0, 0, 0}}, {});
  ASSERT_FALSE(too_large.has_value());
  EXPECT_EQ(too_large.error().kind, CompositorErrorKind::TextureTooLarge);
  Layer bad;
  bad.content = Rgba{std::make_shared<const std::vector<std::uint8_t>>(15), 2, 2};
  auto mismatch =
      gpu_->compositor.composite_yuv(gpu_->context, {4, 4, {0, 0, 0}}, std::vector<Layer>{bad});
  ASSERT_FALSE(mismatch.has_value());
  EXPECT_EQ(mismatch.error().message(),
            "layer RGBA buffer size mismatch: got 15 bytes, expected 16");
  EXPECT_EQ(gpu_->compositor.stats().target_creations, before.target_creations);
}

TEST_F(Compositing, AdjustmentLayersFilterWhatLiesBelow) {
  Layer blur_adjust{{{"gaussian_blur", {3.0F}}}, Adjustment{}, {}, {}};
  // Bottom-most adjustment over the uniform background: no visible change.
  const RgbaFrame bg = render({8, 8, {30, 60, 90}}, {blur_adjust});
  // A blur of one colour is that colour. The corner is checked as well as the middle, because
  // there the filter reaches past the canvas edge and would darken if it took in black from
  // outside.
  EXPECT_LE(max_diff(pixel(bg, 0, 0), Pixel{30, 60, 90, 255}), 1);
  EXPECT_LE(max_diff(pixel(bg, 4, 4), Pixel{30, 60, 90, 255}), 1);

  // Mirror mode 0 over an image: the right half becomes the left half reflected.
  Layer mirror{{{"mirror", {0.0F}}}, Adjustment{}, {}, {}};
  mirror.placement.opacity = 1.0F;
  const auto px = pattern(8, 2, 11);
  const RgbaFrame f = render({8, 2, {0, 0, 0}}, {image_layer(8, 2, px), mirror});
  const RgbaFrame plain = render({8, 2, {0, 0, 0}}, {image_layer(8, 2, px)});
  for (std::uint32_t x = 0; x < 8; ++x) {
    // Column 4 shows column 3, and column 7 shows column 0. The comparison is with the image as
    // drawn without the mirror.
    const std::uint32_t src = x < 4 ? x : 7 - x;
    EXPECT_LE(max_diff(pixel(f, x, 0), pixel(plain, src, 0)), 1) << x;
  }
  // An adjustment without effects changes nothing.
  Layer empty_adjust{{}, Adjustment{}, {}, {}};
  EXPECT_EQ(render({8, 2, {0, 0, 0}}, {image_layer(8, 2, px), empty_adjust}).bytes, plain.bytes);
}

}  // namespace
}  // namespace tarvane::compositor::testing
