// Throughput of the audio analyses, as multiples of real time
// ("x_realtime": seconds of audio handled per second of CPU).

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "benchmark_main.hpp"
#include "tarvane/decoder/audio/beats.hpp"
#include "tarvane/decoder/audio/denoise.hpp"
#include "tarvane/decoder/audio/stretch.hpp"

namespace {

using namespace tarvane::decoder::audio;

// Silence with a decaying 1 kHz click every half second from 0.1 s on, a steady 120 beats a
// minute: 60 s hold 120 clicks, the last at 59.6 s.
std::vector<float> click_track(double seconds, std::uint32_t rate) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate), 0.0f);
  for (double t = 0.1; t < seconds; t += 0.5) {
    const auto start = static_cast<std::size_t>(t * rate);
    // The burst fades by a factor e every 80 samples, so at 400 samples it is down to about 0.7%
    // and can be cut off without a step. The second condition cuts short a click that would run
    // past the end of the buffer.
    for (std::size_t i = 0; i < 400 && start + i < s.size(); ++i) {
      s[start + i] = 0.8f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * i / rate) *
                                                std::exp(-static_cast<double>(i) / 80.0));
    }
  }
  return s;
}

// Interleaved left and right samples, hence twice seconds * rate floats: 10 s at 48000 give
// 960000. The fixed seed makes the noise the same on every call, so runs measure the same input.
std::vector<float> noisy_stereo(double seconds, std::uint32_t rate) {
  std::mt19937 rng(1);
  std::normal_distribution<float> hiss(0.0f, 0.03f);
  std::vector<float> s(static_cast<std::size_t>(seconds * rate) * 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The integer division i / 2 gives the frame number: samples 6 and 7 both belong to frame 3
    // and share the tone's phase, while each draws its own noise.
    s[i] = 0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 * (i / 2) / rate)) + hiss(rng);
  }
  return s;
}

void BM_BeatDetection(benchmark::State& state) {
  constexpr double kSeconds = 60.0;
  const auto samples = click_track(kSeconds, 22050);
  for (auto _ : state) benchmark::DoNotOptimize(beats::detect(samples, 22050));
  // The counter is multiplied by the iterations and divided by the CPU time: 60 s of audio handled
  // in 30 ms an iteration shows as 2000.
  state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BeatDetection)->Unit(benchmark::kMillisecond);

void BM_Denoise48k(benchmark::State& state) {
  constexpr double kSeconds = 10.0;
  const auto input = noisy_stereo(kSeconds, 48000);
  std::vector<float> buffer;
  for (auto _ : state) {
    // The denoiser works in place, so each iteration needs the noisy input again; without this it
    // would be fed its own output. The copy is part of the measured time.
    buffer = input;
    denoise::denoise_interleaved(buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Denoise48k)->Unit(benchmark::kMillisecond);

void BM_Denoise44k1Resampled(benchmark::State& state) {
  constexpr double kSeconds = 10.0;
  // The same length as in BM_Denoise48k, so the two x_realtime figures compare directly.
  const auto input = noisy_stereo(kSeconds, 44100);
  std::vector<float> buffer;
  for (auto _ : state) {
    buffer = input;
    benchmark::DoNotOptimize(denoise::denoise_interleaved_at_rate(buffer, 44100));
  }
  state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Denoise44k1Resampled)->Unit(benchmark::kMillisecond);

void BM_StretchDoubleSpeed(benchmark::State& state) {
  constexpr double kSeconds = 10.0;
  const auto input = noisy_stereo(kSeconds, 48000);
  for (auto _ : state) {
    // 240000 is half of the input's 480000 frames. The counter below still counts the 10 s read,
    // not the 5 s produced.
    benchmark::DoNotOptimize(stretch::stretch_interleaved(input, 240000, 48000, 1.0f));
  }
  state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StretchDoubleSpeed)->Unit(benchmark::kMillisecond);

void BM_StretchRamp(benchmark::State& state) {
  constexpr double kSeconds = 10.0;
  const auto input = noisy_stereo(kSeconds, 48000);
  // Keeps 0 and 1 in place and bends what lies between: 0.5 becomes 0.25. The target length equals
  // the input's 480000 frames, so only the curve changes the timing.
  const stretch::RampProgress ease_in = [](double x) { return x * x; };
  for (auto _ : state) {
    benchmark::DoNotOptimize(stretch::stretch_interleaved(input, 480000, 48000, 1.0f, ease_in));
  }
  state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StretchRamp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvane::bench::run_benchmarks(argc, argv); }
