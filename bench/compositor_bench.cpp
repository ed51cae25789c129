// Milliseconds per composited 1920 × 1080 frame (one video layer, one
// text-sized RGBA layer, one solid; with and without a blur and a crossfade;
// two video layers, the upper at half size),
// and the RGBA-to-YUV 4:2:0 conversion on the GPU beside libswscale's
// conversion of the same frame. Prints the device it ran on.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "benchmark_main.hpp"
#include "tarvane/compositor/compositor.hpp"

namespace {

using namespace tarvane::compositor;

constexpr std::uint32_t kW = 1920;
constexpr std::uint32_t kH = 1080;

struct Gpu {
  gpu::GpuContext context;
  Compositor compositor;
};

Gpu& shared_gpu() {
  static Gpu* gpu = [] {
    auto ctx = gpu::init();
    if (!ctx) {
      std::fprintf(stderr, "no GPU: %s\n", ctx.error().message().c_str());
      std::exit(1);
    }
    auto comp = Compositor::create(*ctx);
    if (!comp) {
      std::fprintf(stderr, "no compositor: %s\n", comp.error().message().c_str());
      std::exit(1);
    }
    std::fprintf(stderr, "device: %s (%s)\n", ctx->adapter().name.c_str(),
                 ctx->adapter().driver.c_str());
    return new Gpu{std::move(*ctx), std::move(*comp)};
  }();
  return *gpu;
}

Layer video_layer(std::uint8_t seed) {
  Yuv420p f;
  f.width = kW;
  f.height = kH;
  f.y_stride = kW + 64;  // decoder-style padded rows
  f.u_stride = kW / 2 + 32;
  f.v_stride = kW / 2 + 32;
  f.y.resize(static_cast<std::size_t>(f.y_stride) * kH);
  f.u.resize(static_cast<std::size_t>(f.u_stride) * kH / 2);
  f.v.resize(static_cast<std::size_t>(f.v_stride) * kH / 2);
  for (std::size_t i = 0; i < f.y.size(); ++i) f.y[i] = static_cast<std::uint8_t>(i * 7 + seed);
  for (std::size_t i = 0; i < f.u.size(); ++i) f.u[i] = static_cast<std::uint8_t>(i * 3 + seed);
  for (std::size_t i = 0; i < f.v.size(); ++i) f.v[i] = static_cast<std::uint8_t>(i * 5 + seed);
  Layer layer;
  layer.content = std::move(f);
  layer.placement = {{kW / 2.0F, kH / 2.0F}, {float(kW), float(kH)}, 0.0F, 1.0F};
  return layer;
}

std::shared_ptr<const std::vector<std::uint8_t>> rgba_pixels(std::uint32_t w, std::uint32_t h) {
  auto px = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < px->size(); ++i) (*px)[i] = static_cast<std::uint8_t>(i * 13);
  return px;
}

std::vector<Layer> frame_layers(bool blur, bool crossfade) {
  std::vector<Layer> layers;
  if (crossfade) {
    layers.push_back(Layer::transition(video_layer(1), video_layer(90), "crossfade", 0.5F));
  } else {
    layers.push_back(video_layer(1));
  }
  if (blur) layers.push_back(Layer{{{"gaussian_blur", {4.0F}}}, Adjustment{}, {}, {}});
  Layer text;
  text.content = Rgba{rgba_pixels(900, 140), 900, 140};
  text.placement = {{960.0F, 900.0F}, {900.0F, 140.0F}, 0.0F, 1.0F};
  layers.push_back(std::move(text));
  Layer solid;
  solid.content = Solid{{20, 20, 20, 180}};
  solid.placement = {{300.0F, 120.0F}, {420.0F, 120.0F}, 0.0F, 0.8F};
  layers.push_back(std::move(solid));
  return layers;
}

void BM_CompositeRgba(benchmark::State& state) {
  Gpu& g = shared_gpu();
  const auto layers = frame_layers(state.range(0) != 0, state.range(1) != 0);
  for (auto _ : state) {
    auto frame = g.compositor.composite_rgba(g.context, {kW, kH, {0, 0, 0}}, layers);
    if (!frame) state.SkipWithError(frame.error().message().c_str());
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_CompositeRgba)
    ->ArgNames({"blur", "crossfade"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Two video pictures, the upper at half size: a picture-in-picture frame,
// which a CPU device draws without the device.
void BM_CompositeTwoPictures(benchmark::State& state) {
  Gpu& g = shared_gpu();
  std::vector<Layer> layers{video_layer(1), video_layer(90)};
  layers[1].placement = {{768.0F, 432.0F}, {kW / 2.0F, kH / 2.0F}, 0.0F, 1.0F};
  for (auto _ : state) {
    auto frame = g.compositor.composite_rgba(g.context, {kW, kH, {0, 0, 0}}, layers);
    if (!frame) state.SkipWithError(frame.error().message().c_str());
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_CompositeTwoPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompositeYuv(benchmark::State& state) {
  Gpu& g = shared_gpu();
  const auto layers = frame_layers(state.range(0) != 0, state.range(1) != 0);
  for (auto _ : state) {
    auto planes = g.compositor.composite_yuv(g.context, {kW, kH, {0, 0, 0}}, layers);
    if (!planes) state.SkipWithError(planes.error().message().c_str());
    benchmark::DoNotOptimize(planes);
  }
}
BENCHMARK(BM_CompositeYuv)
    ->ArgNames({"blur", "crossfade"})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The conversion of one 1080p RGBA frame to YUV 4:2:0, three ways. The GPU
// figure includes the upload of the frame, the full-canvas draw, the compute
// pass and the read-back of the three planes: what the export pays per frame
// for a frame that starts in memory.
const std::shared_ptr<const std::vector<std::uint8_t>>& frame_pixels() {
  static const auto px = rgba_pixels(kW, kH);
  return px;
}

void BM_RgbaToYuvGpu(benchmark::State& state) {
  Gpu& g = shared_gpu();
  Layer layer;
  layer.content = Rgba{frame_pixels(), kW, kH};
  layer.placement = {{kW / 2.0F, kH / 2.0F}, {float(kW), float(kH)}, 0.0F, 1.0F};
  const std::vector<Layer> layers{layer};
  for (auto _ : state) {
    auto planes = g.compositor.composite_yuv(g.context, {kW, kH, {0, 0, 0}}, layers);
    if (!planes) state.SkipWithError(planes.error().message().c_str());
    benchmark::DoNotOptimize(planes);
  }
}
BENCHMARK(BM_RgbaToYuvGpu)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame read back as RGBA: the difference to BM_RgbaToYuvGpu is
// what the compute conversion and its plane read-back add.
void BM_RgbaFrameGpu(benchmark::State& state) {
  Gpu& g = shared_gpu();
  Layer layer;
  layer.content = Rgba{frame_pixels(), kW, kH};
  layer.placement = {{kW / 2.0F, kH / 2.0F}, {float(kW), float(kH)}, 0.0F, 1.0F};
  const std::vector<Layer> layers{layer};
  for (auto _ : state) {
    auto frame = g.compositor.composite_rgba(g.context, {kW, kH, {0, 0, 0}}, layers);
    if (!frame) state.SkipWithError(frame.error().message().c_str());
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_RgbaFrameGpu)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RgbaToYuvSwscale(benchmark::State& state) {
  SwsContext* sws = sws_getContext(kW, kH, AV_PIX_FMT_RGBA, kW, kH, AV_PIX_FMT_YUV420P,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
  std::vector<std::uint8_t> y(kW * kH), u(kW * kH / 4), v(kW * kH / 4);
  const std::uint8_t* src[1] = {frame_pixels()->data()};
  const int src_stride[1] = {static_cast<int>(kW * 4)};
  std::uint8_t* dst[3] = {y.data(), u.data(), v.data()};
  const int dst_stride[3] = {static_cast<int>(kW), static_cast<int>(kW / 2),
                             static_cast<int>(kW / 2)};
  for (auto _ : state) {
    sws_scale(sws, src, src_stride, 0, kH, dst, dst_stride);
    benchmark::DoNotOptimize(y.data());
  }
  sws_freeContext(sws);
}
BENCHMARK(BM_RgbaToYuvSwscale)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RgbaToYuvCpuInteger(benchmark::State& state) {
  for (auto _ : state) {
    auto planes = legacy_rgba_to_yuv420p(*frame_pixels(), kW, kH);
    benchmark::DoNotOptimize(planes);
  }
}
BENCHMARK(BM_RgbaToYuvCpuInteger)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return tarvane::bench::run_benchmarks(argc, argv); }
