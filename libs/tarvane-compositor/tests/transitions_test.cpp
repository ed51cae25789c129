// Every transition at chosen progress values, on the real device.
#include <array>
#include <cmath>
#include <string_view>

#include "gpu_fixture.hpp"

namespace tarvane::compositor::testing {
namespace {

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kGreenBg{0, 128, 0, 255};
constexpr Pixel kWhite{255, 255, 255, 255};

class TransitionFrames : public GpuTest {
 protected:
  RgbaFrame frame(const char* id, float progress) {
    return render({8, 8, {0, 128, 0}},
                  {Layer::transition(solid_layer(8, 8, {255, 0, 0, 255}),
                                     solid_layer(8, 8, {0, 0, 255, 255}), id, progress)});
  }
};

TEST_F(TransitionFrames, UniformSidesAtChosenProgress) {
  struct Case {
    const char* id;
    float progress;
    Pixel want;
  };
  const std::vector<Case> cases{
      {"crossfade", 0.0F, kRed},
      {"crossfade", 1.0F, kBlue},
      {"crossfade", 0.5F, {128, 0, 128, 255}},
      // Half-faded red at half coverage over the green background.
      {"dip_to_black", 0.25F, {128, 64, 0, 255}},
      {"dip_to_black", 0.5F, kGreenBg},  // fully transparent: the background shows
      {"dip_to_black", 0.75F, {0, 64, 128, 255}},  // the other side, half risen
      {"dip_to_black", 1.0F, kBlue},
      {"dip_to_white", 0.5F, kWhite},
      {"dip_to_white", 0.75F, {128, 128, 255, 255}},
      {"no_such_transition", 0.1F, kBlue},
      {"no_such_transition", 0.9F, kBlue},
  };
  for (const Case& c : cases) {
    const RgbaFrame f = frame(c.id, c.progress);
    EXPECT_LE(max_diff(pixel(f, 3, 3), c.want), 1) << c.id << " " << c.progress;
  }
}

TEST_F(TransitionFrames, WipesAndSlideSplitTheFrame) {
  struct Case {
    const char* id;
    float progress;
    // Which pixels show `to` (blue); the rest show `from` (red).
    bool (*shows_to)(std::uint32_t x, std::uint32_t y);
  };
  const std::vector<Case> cases{
      {"wipe_right", 0.0F, [](std::uint32_t, std::uint32_t) { return false; }},
      {"wipe_right", 1.0F, [](std::uint32_t, std::uint32_t) { return true; }},
      {"wipe_right", 0.25F, [](std::uint32_t x, std::uint32_t) { return x < 2; }},
      {"wipe_left", 0.25F, [](std::uint32_t x, std::uint32_t) { return x >= 6; }},
      {"wipe_down", 0.25F, [](std::uint32_t, std::uint32_t y) { return y < 2; }},
      {"wipe_up", 0.25F, [](std::uint32_t, std::uint32_t y) { return y >= 6; }},
  };
  for (const Case& c : cases) {
    const RgbaFrame f = frame(c.id, c.progress);
    for (std::uint32_t y = 0; y < 8; ++y) {
      for (std::uint32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(pixel(f, x, y), c.shows_to(x, y) ? kBlue : kRed)
            << c.id << " " << c.progress << " at " << x << "," << y;
      }
    }
  }

  // Slide halfway: the right half of `from` on the left, the left half of
  // `to` on the right.
  auto halves = [](std::array<std::uint8_t, 4> left, std::array<std::uint8_t, 4> right) {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const auto& c = x < 4 ? left : right;
        px.insert(px.end(), c.begin(), c.end());
      }
    }
    return px;
  };
  const RgbaFrame s =
      render({8, 8, {0, 0, 0}},
             {Layer::transition(image_layer(8, 8, halves({255, 0, 0, 255}, {0, 255, 0, 255})),
                                image_layer(8, 8, halves({0, 0, 255, 255}, {255, 255, 255, 255})),
                                "slide", 0.5F)});
  EXPECT_EQ(pixel(s, 1, 4), (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(pixel(s, 6, 4), kBlue);
}

TEST_F(TransitionFrames, SidesKeepTheirPlacementAndLowerLayersShowThrough) {
  // `from` covers the left half only; at progress 0 the right half is the
  // canvas background, untouched by the transition.
  Layer left = solid_layer(8, 8, {255, 0, 0, 255});
  left.placement.center = {2.0F, 4.0F};
  left.placement.size = {4.0F, 8.0F};
  const RgbaFrame f =
      render({8, 8, {0, 128, 0}},
             {Layer::transition(left, solid_layer(8, 8, {0, 0, 255, 255}), "crossfade", 0.0F)});
  EXPECT_EQ(pixel(f, 1, 1), kRed);
  EXPECT_EQ(pixel(f, 6, 1), kGreenBg);
}

// Each side of a transition shows as it does alone: with its effects run
// over it and at its own opacity, whole at the transition's start (`from`)
// and at its end (`to`), over what lies below.
TEST_F(TransitionFrames, EachSideKeepsItsEffectsAndOpacity) {
  const CanvasSpec canvas{16, 16, {0, 128, 0}};
  Layer with_effects = image_layer(16, 16, pattern(16, 16, 3), 0.6F);
  with_effects.effects = {{"vignette", {1.0F}}, {"pixelate", {4.0F}}};
  Layer blurred = image_layer(16, 16, pattern(16, 16, 7), 0.8F);
  blurred.effects = {{"gaussian_blur", {2.0F}}};
  const struct {
    const char* name;
    Layer from;
    Layer to;
  } pairs[] = {
      {"effects on both sides", with_effects, blurred},
      {"effects on the first side only", with_effects,
       image_layer(16, 16, pattern(16, 16, 9), 0.5F)},
      {"effects on the second side only", image_layer(16, 16, pattern(16, 16, 9), 0.5F), blurred},
      {"translucent sides", image_layer(16, 16, pattern(16, 16, 5), 0.4F),
       image_layer(16, 16, pattern(16, 16, 6), 0.7F)},
  };
  const Layer below = solid_layer(16, 16, {200, 40, 90, 255});
  for (const auto& pair : pairs) {
    const RgbaFrame from = render(canvas, {below, pair.from});
    const RgbaFrame to = render(canvas, {below, pair.to});
    for (const char* id : {"crossfade", "dip_to_black", "dip_to_white", "wipe_left", "wipe_right",
                           "wipe_up", "wipe_down", "slide", "no_such_transition"}) {
      for (const float progress : {0.0F, 1.0F}) {
        const bool shows_to = progress == 1.0F || std::string_view(id) == "no_such_transition";
        const RgbaFrame f =
            render(canvas, {below, Layer::transition(pair.from, pair.to, id, progress)});
        EXPECT_LE(frame_diff(f, shows_to ? to : from), 1)
            << pair.name << ", " << id << " at " << progress;
      }
    }
  }
}

// A limited-range picture covering a w x h canvas: a checker of 8-pixel
// squares in two colours, so that a blur changes it everywhere near an edge.
Layer checker_picture(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 3> light,
                      std::array<std::uint8_t, 3> dark) {
  Yuv420p f;
  f.width = w;
  f.height = h;
  f.y_stride = w;
  f.u_stride = w / 2;
  f.v_stride = w / 2;
  f.y.resize(static_cast<std::size_t>(w) * h);
  f.u.resize(static_cast<std::size_t>(w / 2) * (h / 2));
  f.v.resize(f.u.size());
  const auto colour = [&](std::uint32_t x, std::uint32_t y) {
    return (x / 8 + y / 8) % 2 == 0 ? light : dark;
  };
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) f.y[y * w + x] = colour(x, y)[0];
  }
  for (std::uint32_t y = 0; y < h / 2; ++y) {
    for (std::uint32_t x = 0; x < w / 2; ++x) {
      f.u[y * (w / 2) + x] = colour(2 * x, 2 * y)[1];
      f.v[y * (w / 2) + x] = colour(2 * x, 2 * y)[2];
    }
  }
  Layer layer;
  layer.content = std::move(f);
  layer.placement = {
      {w / 2.0F, h / 2.0F}, {static_cast<float>(w), static_cast<float>(h)}, 0.0F, 1.0F};
  return layer;
}

// Part way through a transition each side shows as it does alone, a blur's
// passes included: the frame is the mix (crossfade) or the split (wipe) of
// the two sides drawn alone, whichever side runs the blur.
TEST_F(TransitionFrames, ABlurredSideMixesAsItShowsAlone) {
  constexpr std::uint32_t kW = 64;
  constexpr std::uint32_t kH = 32;
  const CanvasSpec canvas{kW, kH, {0, 0, 0}};
  const Layer outgoing = checker_picture(kW, kH, {200, 90, 200}, {40, 160, 110});
  const Layer incoming = checker_picture(kW, kH, {170, 200, 60}, {60, 100, 150});
  for (const LayerEffect& effect :
       {LayerEffect{"gaussian_blur", {4.0F}}, LayerEffect{"zoom_blur", {0.5F}}}) {
    for (const bool blur_outgoing : {true, false}) {
      Layer from = outgoing;
      Layer to = incoming;
      (blur_outgoing ? from : to).effects = {effect};
      const RgbaFrame from_alone = render(canvas, {from});
      const RgbaFrame to_alone = render(canvas, {to});
      ASSERT_GT(frame_diff(from_alone, to_alone), 50);
      for (const char* id : {"crossfade", "wipe_left"}) {
        for (const float progress : {0.25F, 0.5F}) {
          const RgbaFrame f = render(canvas, {Layer::transition(from, to, id, progress)});
          ASSERT_EQ(f.bytes.size(), from_alone.bytes.size());
          int worst = 0;
          for (std::uint32_t y = 0; y < kH; ++y) {
            for (std::uint32_t x = 0; x < kW; ++x) {
              const Pixel a = pixel(from_alone, x, y);
              const Pixel b = pixel(to_alone, x, y);
              Pixel want{};
              if (std::string_view(id) == "crossfade") {
                for (int c = 0; c < 4; ++c) {
                  want[c] =
                      static_cast<int>(std::lround((1.0F - progress) * a[c] + progress * b[c]));
                }
              } else {
                // The incoming side grows from the right edge.
                want = (x + 0.5F) / kW >= 1.0F - progress ? b : a;
              }
              worst = std::max(worst, max_diff(pixel(f, x, y), want));
            }
          }
          EXPECT_LE(worst, 2) << effect.effect_id << " on the "
                              << (blur_outgoing ? "outgoing" : "incoming") << " side, " << id
                              << " at " << progress;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tarvane::compositor::testing
