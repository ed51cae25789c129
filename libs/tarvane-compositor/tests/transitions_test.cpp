// Every transition at chosen progress values, on the real device.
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

}  // namespace
}  // namespace tarvane::compositor::testing
