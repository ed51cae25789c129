#include "tarvane/decoder/audio/beats.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>

#include <fftw3.h>

#include "tarvane/decoder/audio/fftw_planner.hpp"

namespace tarvane::decoder::audio {

std::mutex& fftw_planner_mutex() {
  static std::mutex m;
  return m;
}

}  // namespace tarvane::decoder::audio

namespace tarvane::decoder::audio::beats {
namespace {

struct FftwFree {
  void operator()(void* p) const { fftwf_free(p); }
};

// A 1024-point forward transform of real input, planned once per analysis.
// A real-input transform gives exactly bins 0..512 of the complex transform
// of the same samples with zero imaginary parts.
class Transform {
 public:
  Transform()
      : in_(static_cast<float*>(fftwf_malloc(sizeof(float) * kFrameSize))),
        out_(static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (kFrameSize / 2 + 1)))) {
    if (!in_ || !out_) return;
    std::lock_guard lock(fftw_planner_mutex());
    plan_ = fftwf_plan_dft_r2c_1d(static_cast<int>(kFrameSize), in_.get(), out_.get(), FFTW_ESTIMATE);
  }
  ~Transform() {
    if (plan_) {
      std::lock_guard lock(fftw_planner_mutex());
      fftwf_destroy_plan(plan_);
    }
  }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  bool ok() const { return plan_ != nullptr; }
  float* input() { return in_.get(); }
  const fftwf_complex* output() const { return out_.get(); }
  void run() { fftwf_execute(plan_); }

 private:
  std::unique_ptr<float, FftwFree> in_;
  std::unique_ptr<fftwf_complex, FftwFree> out_;
  fftwf_plan plan_ = nullptr;
};

// u(x): linear interpolation between u[floor(x)] and u[floor(x) + 1]; 0 when
// floor(x) + 1 is past the end.
double interpolate(const std::vector<float>& u, double x) {
  const double fl = std::floor(x);
  if (fl < 0.0) return 0.0;
  const auto k = static_cast<std::size_t>(fl);
  if (k + 1 >= u.size()) return 0.0;
  const double frac = x - fl;
  return static_cast<double>(u[k]) + frac * (static_cast<double>(u[k + 1]) - static_cast<double>(u[k]));
}

}  // namespace

std::vector<float> onset_envelope(std::span<const float> samples, std::uint32_t sample_rate) {
  std::vector<float> envelope;
  if (samples.size() < kFrameSize || sample_rate == 0) return envelope;

  std::vector<float> window(kFrameSize);
  for (std::size_t i = 0; i < kFrameSize; ++i) {
    const float s = std::sin(std::numbers::pi_v<float> * static_cast<float>(i) / 1023.0f);
    window[i] = s * s;
  }

  Transform fft;
  if (!fft.ok()) return envelope;

  constexpr std::size_t kBins = kFrameSize / 2 + 1;
  std::vector<float> previous(kBins, 0.0f);
  const std::size_t frames = (samples.size() - kFrameSize) / kHop + 1;
  envelope.reserve(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    const float* frame = samples.data() + f * kHop;
    float* in = fft.input();
    for (std::size_t i = 0; i < kFrameSize; ++i) in[i] = frame[i] * window[i];
    fft.run();
    const fftwf_complex* out = fft.output();
    float flux = 0.0f;
    for (std::size_t b = 0; b < kBins; ++b) {
      const float magnitude = std::hypot(out[b][0], out[b][1]);
      const float rise = magnitude - previous[b];
      if (rise > 0.0f) flux += rise;
      previous[b] = magnitude;
    }
    envelope.push_back(flux);
  }
  return envelope;
}

std::vector<double> detect(std::span<const float> samples, std::uint32_t sample_rate) {
  std::vector<double> beats;
  const std::vector<float> envelope = onset_envelope(samples, sample_rate);
  const float fps = static_cast<float>(sample_rate) / static_cast<float>(kHop);
  if (!(fps > 0.0f) || envelope.size() < 8) return beats;

  // Remove the mean, keep only what rises above it.
  double sum = 0.0;
  for (float v : envelope) sum += v;
  const float mean = static_cast<float>(sum / static_cast<double>(envelope.size()));
  std::vector<float> centred(envelope.size());
  for (std::size_t i = 0; i < envelope.size(); ++i) centred[i] = std::max(envelope[i] - mean, 0.0f);

  // Five-tap smoothing with the ends held.
  static constexpr float kKernel[5] = {0.06f, 0.24f, 0.4f, 0.24f, 0.06f};
  const std::size_t n = centred.size();
  std::vector<float> u(n);
  for (std::size_t i = 0; i < n; ++i) {
    float acc = 0.0f;
    for (int t = -2; t <= 2; ++t) {
      const auto j = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(i) + t, 0,
                                                static_cast<std::ptrdiff_t>(n) - 1);
      acc += kKernel[t + 2] * centred[static_cast<std::size_t>(j)];
    }
    u[i] = acc;
  }

  float energy = 0.0f;
  for (float v : u) energy += v * v;
  if (energy <= std::numeric_limits<float>::epsilon()) return beats;

  // Tempo search between 200 and 60 beats per minute, in quarter-frame steps.
  const double rate = static_cast<double>(fps);
  const double lo = std::max(60.0 * rate / 200.0, 1.0);
  const double hi = std::max(60.0 * rate / 60.0, lo + 1.0);
  if (lo > hi || hi + 2.0 >= static_cast<double>(n)) return beats;

  float best_score = std::numeric_limits<float>::lowest();
  double best_lag = lo;
  const auto steps = static_cast<std::size_t>(std::floor((hi - lo) * 4.0));
  for (std::size_t s = 0; s <= steps; ++s) {
    const double lag = lo + static_cast<double>(s) * 0.25;
    if (lag > hi) break;
    double score = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      if (u[i] == 0.0f) continue;
      score += static_cast<double>(u[i]) * interpolate(u, static_cast<double>(i) + lag);
    }
    const double octaves = std::log(60.0 * rate / lag / 120.0) / 0.9;
    const double weight = std::exp(-0.5 * octaves * octaves);
    const auto weighted = static_cast<float>(score * weight);
    if (weighted > best_score) {
      best_score = weighted;
      best_lag = lag;
    }
  }
  if (!(best_score > 0.0f)) return beats;

  // Phase: the whole-frame offset whose beat grid collects the most onset energy.
  const double period = best_lag;
  const auto offsets = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::round(period)));
  double best_phase_sum = -std::numeric_limits<double>::infinity();
  std::int64_t phase = 0;
  for (std::int64_t j = 0; j < offsets; ++j) {
    double total = 0.0;
    for (std::size_t k = 0;; ++k) {
      const double x = static_cast<double>(j) + static_cast<double>(k) * period;
      if (x >= static_cast<double>(n)) break;
      total += interpolate(u, x);
    }
    if (total > best_phase_sum) {
      best_phase_sum = total;
      phase = j;
    }
  }

  // Positions as phase + k * period (not a running sum) keep the spacing exact.
  for (std::size_t k = 0;; ++k) {
    const double x = static_cast<double>(phase) + static_cast<double>(k) * period;
    if (x >= static_cast<double>(n)) break;
    beats.push_back(x / rate);
  }
  return beats;
}

}  // namespace tarvane::decoder::audio::beats
