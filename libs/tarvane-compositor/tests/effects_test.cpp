// Every effect at chosen parameters, on the real device.
#include <cmath>
#include <numbers>

#include "gpu_fixture.hpp"

namespace tarvane::compositor::testing {
namespace {

using Effects = GpuTest;

Layer with_effects(Layer layer, std::vector<LayerEffect> effects) {
  layer.effects = std::move(effects);
  return layer;
}

LayerEffect fx(const char* id, std::array<float, 8> params) { return {id, params}; }

TEST_F(Effects, NeutralParametersLeaveTheImageUnchanged) {
  const CanvasSpec canvas{12, 10, {0, 0, 0}};
  const Layer base = image_layer(12, 10, pattern(12, 10, 21));
  const RgbaFrame plain = render(canvas, {base});
  const std::vector<LayerEffect> neutral{
      fx("gaussian_blur", {0.0F}),
      fx("vignette", {0.0F}),
      fx("sharpen", {0.0F}),
      fx("pixelate", {0.0F}),
      fx("pixelate", {1.0F}),
      fx("glitch", {0.0F, 7.0F}),
      fx("chromatic_aberration", {0.0F}),
      fx("grain", {0.0F, 3.0F}),
      fx("glow", {1.0F, 2.0F}),
      fx("glow", {0.2F, 0.0F}),
      fx("zoom_blur", {0.0F}),
      fx("gaussian_blur", {-4.0F}),
  };
  for (const LayerEffect& e : neutral) {
    EXPECT_LE(frame_diff(plain, render(canvas, {with_effects(base, {e})})), 1)
        << e.effect_id << " " << e.params[0];
  }
  // The whole chain at once: the passes alternate between the scratch textures.
  EXPECT_LE(frame_diff(plain, render(canvas, {with_effects(base, neutral)})), 2);
}

TEST_F(Effects, GaussianBlurSpreadsAnImpulseByItsWeights) {
  std::vector<std::uint8_t> px = fill(9, 1, {0, 0, 0, 255});
  px[4 * 4] = 255;  // red impulse in the middle
  const RgbaFrame f = render({9, 1, {0, 0, 0}},
                             {with_effects(image_layer(9, 1, px), {fx("gaussian_blur", {1.0F})})});
  const double weights[5] = {0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162};
  for (int x = 0; x < 9; ++x) {
    EXPECT_NEAR(pixel(f, x, 0)[0], 255.0 * weights[std::abs(x - 4)], 1.0) << x;
  }
}

// The edge of an opaque rectangle blurred at radius r is the smooth ramp of a
// Gaussian whose spread grows with r (about 1.7 r pixels), at every radius the
// effect offers: no hard step, no stairs of spaced copies.
TEST_F(Effects, GaussianBlurTurnsAnEdgeIntoAGaussianRampAtEveryRadius) {
  const std::uint32_t w = 1024;
  const std::uint32_t h = 4;
  Layer rect = solid_layer(w / 2, h, {255, 255, 255, 255});
  rect.placement.center = {w * 0.75F, h / 2.0F};
  const double weights[5] = {0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162};
  double tap_variance = 0.0;
  for (int i = 1; i <= 4; ++i) tap_variance += 2.0 * weights[i] * i * i;
  for (const float radius : {1.0F, 2.5F, 4.0F, 10.0F, 33.0F, 64.0F}) {
    // Each finer set of taps adds its own spread to the first one's.
    double variance = 0.0;
    double spacing = radius;
    for (int pairs = 1; pairs <= 4; ++pairs) {
      variance += tap_variance * spacing * spacing;
      if (!(spacing > 1.0)) break;
      spacing /= 4.0;
    }
    const double sigma = std::sqrt(variance);
    const RgbaFrame f =
        render({w, h, {0, 0, 0}}, {with_effects(rect, {fx("gaussian_blur", {radius})})});
    int worst = 0;
    std::uint32_t worst_x = 0;
    for (std::uint32_t x = 0; x < w; ++x) {
      const double ramp = 0.5 * std::erfc(-(x + 0.5 - w / 2.0) / (sigma * std::sqrt(2.0)));
      const int d = std::abs(pixel(f, x, h / 2)[0] - static_cast<int>(std::lround(255.0 * ramp)));
      if (d > worst) {
        worst = d;
        worst_x = x;
      }
    }
    EXPECT_LE(worst, 6) << "radius " << radius << ": off the ramp by " << worst << " at x " << worst_x;
  }
}

TEST_F(Effects, VignetteDarkensByDistance) {
  const std::uint32_t n = 16;
  const RgbaFrame f =
      render({n, n, {0, 0, 0}},
             {with_effects(solid_layer(n, n, {200, 100, 50, 255}), {fx("vignette", {1.0F})})});
  for (auto [x, y] :
       {std::pair{0U, 0U}, std::pair{8U, 8U}, std::pair{15U, 3U}, std::pair{4U, 12U}}) {
    const double u = (x + 0.5) / n - 0.5;
    const double v = (y + 0.5) / n - 0.5;
    const double dist = std::sqrt(u * u + v * v) * 1.4142135624;
    const double t = std::clamp((dist - 0.4) / 0.6, 0.0, 1.0);
    const double k = 1.0 - t * t * (3.0 - 2.0 * t);
    EXPECT_LE(max_diff(pixel(f, x, y), Pixel{static_cast<int>(std::lround(200 * k)),
                                             static_cast<int>(std::lround(100 * k)),
                                             static_cast<int>(std::lround(50 * k)), 255}),
              1)
        << x << "," << y;
  }
}

TEST_F(Effects, SharpenPixelateMirrorAndZoomBlur) {
  // Sharpen: a lone bright pixel on grey is pushed to full and its
  // neighbours down, clamped to the pixel's coverage.
  std::vector<std::uint8_t> spot = fill(5, 5, {100, 100, 100, 255});
  spot[(2 * 5 + 2) * 4] = 150;
  const RgbaFrame s =
      render({5, 5, {0, 0, 0}}, {with_effects(image_layer(5, 5, spot), {fx("sharpen", {1.0F})})});
  EXPECT_EQ(pixel(s, 2, 2)[0], 255);  // 150 × 5 − 400, clamped
  EXPECT_EQ(pixel(s, 2, 1)[0], 50);   // 100 × 5 − (150 + 300)
  EXPECT_EQ(pixel(s, 0, 0)[0], 100);

  // Pixelate 4: every pixel shows the linear sample at its cell's centre,
  // which lies between the cell's two middle texels in each direction.
  const auto px = pattern(8, 8, 31);
  const RgbaFrame p =
      render({8, 8, {0, 0, 0}}, {with_effects(image_layer(8, 8, px), {fx("pixelate", {4.0F})})});
  for (std::uint32_t cy = 0; cy < 2; ++cy) {
    for (std::uint32_t cx = 0; cx < 2; ++cx) {
      Pixel want{};
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (std::uint32_t dy : {1U, 2U}) {
          for (std::uint32_t dx : {1U, 2U}) sum += px[((cy * 4 + dy) * 8 + cx * 4 + dx) * 4 + c];
        }
        want[c] = static_cast<int>(std::lround(sum / 4.0));
      }
      want[3] = 255;
      for (std::uint32_t y = cy * 4; y < cy * 4 + 4; ++y) {
        for (std::uint32_t x = cx * 4; x < cx * 4 + 4; ++x) {
          EXPECT_LE(max_diff(pixel(p, x, y), want), 1) << x << "," << y;
        }
      }
    }
  }

  // Mirror: the mode rounds to the nearest integer; 7 acts as the last mode.
  const auto img = pattern(4, 4, 41);
  const Layer base = image_layer(4, 4, img);
  const RgbaFrame plain = render({4, 4, {0, 0, 0}}, {base});
  struct MirrorCase {
    float mode;
    bool horizontal;
    bool keep_low;  // the left (or top) half is the one reflected
  };
  for (const MirrorCase& m : {MirrorCase{0.4F, true, true}, MirrorCase{0.6F, true, false},
                              MirrorCase{2.0F, false, true}, MirrorCase{7.0F, false, false}}) {
    const RgbaFrame f = render({4, 4, {0, 0, 0}}, {with_effects(base, {fx("mirror", {m.mode})})});
    for (std::uint32_t y = 0; y < 4; ++y) {
      for (std::uint32_t x = 0; x < 4; ++x) {
        const std::uint32_t c = m.horizontal ? x : y;
        const std::uint32_t src = (m.keep_low ? c < 2 : c >= 2) ? c : 3 - c;
        const Pixel want = m.horizontal ? pixel(plain, src, y) : pixel(plain, x, src);
        EXPECT_LE(max_diff(pixel(f, x, y), want), 1) << m.mode << " " << x << "," << y;
      }
    }
  }

  // Zoom blur leaves the centre of a radially uniform image alone and a
  // uniform image unchanged everywhere.
  const RgbaFrame z =
      render({6, 6, {0, 0, 0}},
             {with_effects(solid_layer(6, 6, {10, 90, 200, 255}), {fx("zoom_blur", {1.0F})})});
  EXPECT_LE(max_diff(pixel(z, 0, 0), Pixel{10, 90, 200, 255}), 1);
}

// The effects laid out about the picture (a vignette, a mirror, a zoom blur,
// the colour fringes) are the picture's own on a picture in picture: the
// small picture, moved to a corner of a larger canvas and turned there by a
// quarter or a half, shows what the same picture shows filling a canvas of
// its size, turned alike.
TEST_F(Effects, APictureInPictureKeepsItsOwnVignetteMirrorAndZoom) {
  const std::uint32_t n = 8;
  const Layer alone = image_layer(n, n, pattern(n, n, 61));
  for (const LayerEffect& e :
       {fx("vignette", {1.0F}), fx("mirror", {0.0F}), fx("mirror", {1.0F}), fx("mirror", {2.0F}),
        fx("mirror", {3.0F}), fx("zoom_blur", {0.3F}), fx("chromatic_aberration", {1.0F})}) {
    const RgbaFrame own = render({n, n, {0, 0, 0}}, {with_effects(alone, {e})});
    for (const int quarters : {0, 1, 2}) {
      Layer small = with_effects(alone, {e});
      small.placement.center = {24.0F, 4.0F};  // the top right corner of a 32 x 16 canvas
      small.placement.rotation = static_cast<float>(quarters) * std::numbers::pi_v<float> / 2.0F;
      const RgbaFrame f = render({32, 16, {0, 0, 0}}, {small});
      int worst = 0;
      for (std::uint32_t y = 0; y < n; ++y) {
        for (std::uint32_t x = 0; x < n; ++x) {
          // A quarter turn clockwise shows the picture's left column along
          // the top, read from the bottom up.
          const Pixel want = quarters == 0   ? pixel(own, x, y)
                             : quarters == 1 ? pixel(own, y, n - 1 - x)
                                             : pixel(own, n - 1 - x, n - 1 - y);
          // Zoom blur and the fringes sample past the picture's edge, which
          // the picture alone clamps and the small one finds empty.
          const bool edge = x == 0 || y == 0 || x == n - 1 || y == n - 1;
          if (!edge || e.effect_id == "vignette" || e.effect_id == "mirror") {
            worst = std::max(worst, max_diff(pixel(f, 20 + x, y), want));
          }
        }
      }
      EXPECT_LE(worst, 2) << e.effect_id << " " << e.params[0] << ", turned " << quarters
                          << " quarters";
    }
  }
}

TEST_F(Effects, ChromaticAberrationShiftsRedOutwardAndBlueInward) {
  // A horizontal ramp: red sampled further from the centre, blue nearer.
  std::vector<std::uint8_t> ramp;
  for (int x = 0; x < 64; ++x)
    ramp.insert(ramp.end(), {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(x * 4),
                             static_cast<std::uint8_t>(x * 4), 255});
  const RgbaFrame f =
      render({64, 1, {0, 0, 0}},
             {with_effects(image_layer(64, 1, ramp), {fx("chromatic_aberration", {1.0F})})});
  // At the right edge (uv.x ≈ 0.99): red from uv 0.99 + 0.49 × 0.02, blue from
  // uv 0.99 − 0.49 × 0.02, green in place.
  const Pixel edge = pixel(f, 60, 0);
  EXPECT_GT(edge[0], edge[1]);
  EXPECT_LT(edge[2], edge[1]);
  EXPECT_EQ(edge[1], 240);
}

TEST_F(Effects, HashEffectsAreDeterministicAndBounded) {
  const CanvasSpec canvas{32, 24, {0, 0, 0}};
  const Layer base = image_layer(32, 24, pattern(32, 24, 51));
  const RgbaFrame plain = render(canvas, {base});
  for (const char* id : {"grain", "glitch"}) {
    const RgbaFrame a = render(canvas, {with_effects(base, {fx(id, {1.0F, 3.0F})})});
    const RgbaFrame b = render(canvas, {with_effects(base, {fx(id, {1.0F, 3.0F})})});
    EXPECT_EQ(a.bytes, b.bytes) << id;
    EXPECT_GT(frame_diff(a, plain), 0) << id;
  }
  // Grain moves each channel by at most half the amount.
  const RgbaFrame g = render(canvas, {with_effects(base, {fx("grain", {0.5F, 9.0F})})});
  EXPECT_LE(frame_diff(g, plain), 64 + 1);
  // Grain keeps transparent areas transparent: a half-covered layer shows the
  // untouched background where it has no coverage.
  std::vector<std::uint8_t> half = fill(32, 24, {255, 255, 255, 255});
  for (std::size_t i = 0; i < half.size() / 2; ++i) half[i] = 0;
  const RgbaFrame t =
      render({32, 24, {50, 60, 70}},
             {with_effects(image_layer(32, 24, half), {fx("grain", {1.0F, 1.0F})})});
  EXPECT_EQ(pixel(t, 5, 2), (Pixel{50, 60, 70, 255}));
}

TEST_F(Effects, GlowAddsTheBloomToTheUntouchedLayer) {
  // A white square on black: the bloom brightens the dark surroundings.
  std::vector<std::uint8_t> px = fill(16, 16, {0, 0, 0, 255});
  for (int y = 6; y < 10; ++y) {
    for (int x = 6; x < 10; ++x) {
      for (int c = 0; c < 3; ++c) px[(y * 16 + x) * 4 + c] = 255;
    }
  }
  const Layer base = image_layer(16, 16, px);
  const RgbaFrame glow =
      render({16, 16, {0, 0, 0}}, {with_effects(base, {fx("glow", {0.5F, 1.0F})})});
  EXPECT_GT(pixel(glow, 5, 8)[0], 0);
  EXPECT_EQ(pixel(glow, 0, 0)[0], 0);
  EXPECT_EQ(pixel(glow, 8, 8)[0], 255);

  // After another effect, glow starts again from the untouched layer: the
  // vignette only shows through the bloom.
  const RgbaFrame chained =
      render({16, 16, {0, 0, 0}},
             {with_effects(base, {fx("vignette", {1.0F}), fx("glow", {0.5F, 0.0F})})});
  EXPECT_LE(frame_diff(chained, render({16, 16, {0, 0, 0}}, {base})), 1);
}

}  // namespace
}  // namespace tarvane::compositor::testing
