#pragma once
// One Vulkan device (with the validation layer) and one compositor for the
// whole test executable; each GPU test checks that it caused no validation
// message.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "tarvane/compositor/compositor.hpp"
#include "tarvane/compositor/gpu/gpu_context.hpp"

namespace tarvane::compositor::testing {

struct SharedGpu {
  gpu::GpuContext context;
  Compositor compositor;
};

// Never destroyed: tearing the device down at exit unloads the driver before
// the leak checker runs, which then cannot attribute the driver's own caches.
inline SharedGpu* shared_gpu() {
  static SharedGpu* gpu = []() -> SharedGpu* {
    auto context = gpu::init(gpu::InitOptions{.validation = true});
    if (!context) return nullptr;
    auto compositor = Compositor::create(*context);
    if (!compositor) return nullptr;
    return new SharedGpu{std::move(*context), std::move(*compositor)};
  }();
  return gpu;
}

class GpuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gpu_ = shared_gpu();
    ASSERT_NE(gpu_, nullptr) << "no Vulkan device";
    ASSERT_TRUE(gpu_->context.validation_enabled());
  }
  // Counts every message since the shared device was made, its creation and
  // the compositor's pipelines included.
  void TearDown() override {
    if (gpu_ != nullptr) {
      EXPECT_EQ(gpu_->context.validation_messages(), 0U)
          << "the validation layer reported messages (see the log)";
    }
  }

  RgbaFrame render(const CanvasSpec& canvas, const std::vector<Layer>& layers) {
    auto frame = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers);
    EXPECT_TRUE(frame.has_value()) << (frame ? "" : frame.error().message());
    return frame ? std::move(*frame) : RgbaFrame{};
  }
  // Drawn by the device whatever it is: frames the CPU route draws alone
  // (pictures and titles placed texel for pixel) would not reach it.
  RgbaFrame render_on_device(const CanvasSpec& canvas, const std::vector<Layer>& layers) {
    auto frame = gpu_->compositor.composite_rgba(gpu_->context, canvas, layers, YuvConversion::Gpu);
    EXPECT_TRUE(frame.has_value()) << (frame ? "" : frame.error().message());
    return frame ? std::move(*frame) : RgbaFrame{};
  }

  SharedGpu* gpu_ = nullptr;
};

using Pixel = std::array<int, 4>;

inline Pixel pixel(const RgbaFrame& f, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (static_cast<std::size_t>(y) * f.width + x) * 4;
  if (i + 3 >= f.bytes.size()) return {-1, -1, -1, -1};
  return {f.bytes[i], f.bytes[i + 1], f.bytes[i + 2], f.bytes[i + 3]};
}

inline int max_diff(const Pixel& a, const Pixel& b) {
  int d = 0;
  for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a[c] - b[c]));
  return d;
}

// The largest channel difference over two frames of equal size.
inline int frame_diff(const RgbaFrame& a, const RgbaFrame& b) {
  if (a.bytes.size() != b.bytes.size()) return 1000;
  int d = 0;
  for (std::size_t i = 0; i < a.bytes.size(); ++i) {
    d = std::max(d, std::abs(static_cast<int>(a.bytes[i]) - static_cast<int>(b.bytes[i])));
  }
  return d;
}

// An RGBA layer covering the whole canvas.
inline Layer image_layer(std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t> pixels,
                         float opacity = 1.0F) {
  Layer layer;
  layer.content = Rgba{std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels)), w, h};
  layer.placement = {
      {w / 2.0F, h / 2.0F}, {static_cast<float>(w), static_cast<float>(h)}, 0.0F, opacity};
  return layer;
}

inline Layer solid_layer(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> rgba,
                         float opacity = 1.0F) {
  Layer layer;
  layer.content = Solid{rgba};
  layer.placement = {
      {w / 2.0F, h / 2.0F}, {static_cast<float>(w), static_cast<float>(h)}, 0.0F, opacity};
  return layer;
}

// Deterministic opaque test pattern.
inline std::vector<std::uint8_t> pattern(std::uint32_t w, std::uint32_t h, std::uint32_t seed = 1,
                                         bool opaque = true) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
  std::uint32_t s = seed * 2654435761U + 12345U;
  for (std::size_t i = 0; i < out.size(); ++i) {
    s = s * 1664525U + 1013904223U;
    out[i] = static_cast<std::uint8_t>(s >> 24);
    if (opaque && i % 4 == 3) out[i] = 255;
  }
  return out;
}

inline std::vector<std::uint8_t> fill(std::uint32_t w, std::uint32_t h,
                                      std::array<std::uint8_t, 4> rgba) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
    out.insert(out.end(), rgba.begin(), rgba.end());
  }
  return out;
}

}  // namespace tarvane::compositor::testing
