#include "tarvane/analysis/sound_offset.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <fftw3.h>

#include "tarvane/decoder/audio/fftw_planner.hpp"

namespace tarvane::analysis {
namespace {

constexpr double kWindowSeconds = 0.010;
// The shortest envelope that is analysed: a tenth of a second.
constexpr std::size_t kShortest = 50;
// The overlap an offset needs: a second of envelope.
constexpr std::size_t kLeastOverlap = 500;

struct FftwFree {
  void operator()(void* p) const { fftwf_free(p); }
};
template <class T>
using FftwBuffer = std::unique_ptr<T, FftwFree>;

template <class T>
FftwBuffer<T> fftw_buffer(std::size_t count) {
  return FftwBuffer<T>(static_cast<T*>(fftwf_malloc(sizeof(T) * count)));
}

class Plan {
 public:
  explicit Plan(fftwf_plan plan) : plan_(plan) {}
  ~Plan() {
    if (plan_ == nullptr) return;
    std::lock_guard lock(decoder::audio::fftw_planner_mutex());
    fftwf_destroy_plan(plan_);
  }
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;
  [[nodiscard]] bool ok() const { return plan_ != nullptr; }
  void run() const { fftwf_execute(plan_); }

 private:
  fftwf_plan plan_;
};

std::size_t step_samples(std::uint32_t rate) {
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(rate * kEnvelopeStepSeconds)));
}

// The envelope less its mean, scaled to unit energy per value; empty when it
// does not vary (silence, or a constant hum's flat loudness).
std::vector<float> normalised(std::vector<float> envelope) {
  if (envelope.empty()) return envelope;
  double mean = 0.0;
  for (float v : envelope) mean += v;
  mean /= static_cast<double>(envelope.size());
  double energy = 0.0;
  for (float v : envelope) energy += (v - mean) * (v - mean);
  const double deviation = std::sqrt(energy / static_cast<double>(envelope.size()));
  if (!(deviation > 1e-7)) return {};
  for (float& v : envelope) v = static_cast<float>((v - mean) / deviation);
  return envelope;
}

// The indexes i of `a` that meet an index i + lag of `b`.
struct Overlap {
  std::ptrdiff_t first = 0;
  std::ptrdiff_t end = 0;
  [[nodiscard]] std::size_t size() const { return end > first ? static_cast<std::size_t>(end - first) : 0; }
};

Overlap overlap_at(std::ptrdiff_t lag, std::size_t na, std::size_t nb) {
  return {std::max<std::ptrdiff_t>(0, -lag),
          std::min(static_cast<std::ptrdiff_t>(na), static_cast<std::ptrdiff_t>(nb) - lag)};
}

// Pearson's correlation of a[i] and b[i + lag] over their overlap.
double correlation_at(const std::vector<float>& a, const std::vector<float>& b, std::ptrdiff_t lag) {
  const Overlap o = overlap_at(lag, a.size(), b.size());
  const auto n = static_cast<double>(o.size());
  if (n < 2) return 0.0;
  double sa = 0, sb = 0;
  for (std::ptrdiff_t i = o.first; i < o.end; ++i) {
    sa += a[static_cast<std::size_t>(i)];
    sb += b[static_cast<std::size_t>(i + lag)];
  }
  const double ma = sa / n;
  const double mb = sb / n;
  double cov = 0, va = 0, vb = 0;
  for (std::ptrdiff_t i = o.first; i < o.end; ++i) {
    const double x = a[static_cast<std::size_t>(i)] - ma;
    const double y = b[static_cast<std::size_t>(i + lag)] - mb;
    cov += x * y;
    va += x * x;
    vb += y * y;
  }
  if (!(va > 0) || !(vb > 0)) return 0.0;
  return cov / std::sqrt(va * vb);
}

// r[lag] = sum over i of a[i] * b[i + lag], for every lag from -(na - 1) to
// nb - 1, by one transform of each and one back; index lag + na - 1.
std::vector<double> cross_correlation(const std::vector<float>& a, const std::vector<float>& b) {
  std::size_t n = 1;
  while (n < a.size() + b.size()) n <<= 1;
  const std::size_t bins = n / 2 + 1;
  auto in = fftw_buffer<float>(n);
  auto fa = fftw_buffer<fftwf_complex>(bins);
  auto fb = fftw_buffer<fftwf_complex>(bins);
  if (!in || !fa || !fb) return {};
  std::unique_ptr<Plan> forward_a, forward_b, backward;
  {
    std::lock_guard lock(decoder::audio::fftw_planner_mutex());
    const int size = static_cast<int>(n);
    forward_a = std::make_unique<Plan>(fftwf_plan_dft_r2c_1d(size, in.get(), fa.get(), FFTW_ESTIMATE));
    forward_b = std::make_unique<Plan>(fftwf_plan_dft_r2c_1d(size, in.get(), fb.get(), FFTW_ESTIMATE));
    backward = std::make_unique<Plan>(fftwf_plan_dft_c2r_1d(size, fa.get(), in.get(), FFTW_ESTIMATE));
  }
  if (!forward_a->ok() || !forward_b->ok() || !backward->ok()) return {};
  std::fill(in.get(), in.get() + n, 0.0f);
  std::copy(a.begin(), a.end(), in.get());
  forward_a->run();
  std::fill(in.get(), in.get() + n, 0.0f);
  std::copy(b.begin(), b.end(), in.get());
  forward_b->run();
  // conj(A) × B: the transform of the correlation.
  for (std::size_t k = 0; k < bins; ++k) {
    const float re = fa.get()[k][0] * fb.get()[k][0] + fa.get()[k][1] * fb.get()[k][1];
    const float im = fa.get()[k][0] * fb.get()[k][1] - fa.get()[k][1] * fb.get()[k][0];
    fa.get()[k][0] = re;
    fa.get()[k][1] = im;
  }
  backward->run();
  std::vector<double> r(a.size() + b.size() - 1);
  const auto na = static_cast<std::ptrdiff_t>(a.size());
  for (std::size_t j = 0; j < r.size(); ++j) {
    const std::ptrdiff_t lag = static_cast<std::ptrdiff_t>(j) - (na - 1);
    const std::size_t at = lag >= 0 ? static_cast<std::size_t>(lag) : n - static_cast<std::size_t>(-lag);
    r[j] = in.get()[at] / static_cast<double>(n);
  }
  return r;
}

// How far either way of the offset the loudness found the waves are
// compared: within the loudness's error, and short of a voice's pitch
// period (a wave matches itself a period on).
constexpr double kWaveReachSeconds = 0.0015;
// The waves are compared over the loudest seconds the two share, at most
// this many of them: enough to read the lag, few enough for a long take.
constexpr std::size_t kMostWaveSeconds = 20;
// Waves that correlate less than this (other microphones far apart, hiss
// louder than the sound) leave the offset the loudness found.
constexpr double kLeastWaveMatch = 0.5;

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

// The lag, in samples and a fraction of one, at which `later`'s wave meets
// `earlier`'s best, within kWaveReachSeconds of `lag`; none when the waves do
// not match there by kLeastWaveMatch or the best lies at the edge.
std::optional<double> wave_lag(std::span<const float> earlier, std::span<const float> later,
                               double lag, std::uint32_t rate) {
  const auto reach = static_cast<std::ptrdiff_t>(std::ceil(rate * kWaveReachSeconds));
  const auto centre = static_cast<std::ptrdiff_t>(std::llround(lag));
  // One lag beyond the reach each way, for the parabola through the best.
  const std::ptrdiff_t lowest = centre - reach - 1;
  const std::ptrdiff_t highest = centre + reach + 1;
  const std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, -lowest);
  const std::ptrdiff_t end = std::min(static_cast<std::ptrdiff_t>(earlier.size()),
                                      static_cast<std::ptrdiff_t>(later.size()) - highest);
  const auto second = static_cast<std::ptrdiff_t>(rate);
  if (end - first < second) return std::nullopt;
  // The seconds where both are loudest: silence and room tone say nothing.
  std::vector<std::pair<double, std::ptrdiff_t>> seconds;
  for (std::ptrdiff_t from = first; from + second <= end; from += second) {
    double ea = 0.0;
    double eb = 0.0;
    for (std::ptrdiff_t i = from; i < from + second; ++i) {
      const double x = finite_or_zero(earlier[static_cast<std::size_t>(i)]);
      const double y = finite_or_zero(later[static_cast<std::size_t>(i + centre)]);
      ea += x * x;
      eb += y * y;
    }
    seconds.emplace_back(ea * eb, from);
  }
  const std::size_t kept = std::min(seconds.size(), kMostWaveSeconds);
  std::partial_sort(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(kept),
                    seconds.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  std::vector<double> r(static_cast<std::size_t>(highest - lowest + 1), 0.0);
  double ea = 0.0;
  double eb = 0.0;
  for (std::size_t s = 0; s < kept; ++s) {
    const std::ptrdiff_t from = seconds[s].second;
    for (std::ptrdiff_t i = from; i < from + second; ++i) {
      const double x = finite_or_zero(earlier[static_cast<std::size_t>(i)]);
      const float* y = later.data() + (i + lowest);
      ea += x * x;
      const double at_centre = finite_or_zero(later[static_cast<std::size_t>(i + centre)]);
      eb += at_centre * at_centre;
      for (std::size_t k = 0; k < r.size(); ++k) r[k] += x * finite_or_zero(y[k]);
    }
  }
  if (!(ea > 0.0) || !(eb > 0.0)) return std::nullopt;
  std::size_t best = 1;
  for (std::size_t k = 2; k + 1 < r.size(); ++k) {
    if (r[k] > r[best]) best = k;
  }
  if (best == 1 || best + 2 == r.size()) return std::nullopt;
  if (!(r[best] / std::sqrt(ea * eb) >= kLeastWaveMatch)) return std::nullopt;
  double fraction = 0.0;
  const double bend = r[best - 1] - 2.0 * r[best] + r[best + 1];
  if (bend < 0.0) fraction = std::clamp(0.5 * (r[best - 1] - r[best + 1]) / bend, -0.5, 0.5);
  return static_cast<double>(lowest + static_cast<std::ptrdiff_t>(best)) + fraction;
}

}  // namespace

std::vector<float> loudness_envelope(std::span<const float> samples, std::uint32_t rate) {
  if (rate == 0) return {};
  const std::size_t step = step_samples(rate);
  const auto window = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(rate * kWindowSeconds)));
  std::vector<double> sums(samples.size() + 1, 0.0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double v = std::isfinite(samples[i]) ? samples[i] : 0.0;
    sums[i + 1] = sums[i] + v * v;
  }
  const std::size_t count = samples.size() / step;
  std::vector<float> out(count);
  for (std::size_t j = 0; j < count; ++j) {
    const std::size_t centre = j * step + step / 2;
    const std::size_t first = centre > window / 2 ? centre - window / 2 : 0;
    const std::size_t end = std::min(samples.size(), first + window);
    const double mean = (sums[end] - sums[first]) / static_cast<double>(end - first);
    out[j] = static_cast<float>(std::sqrt(std::max(0.0, mean)));
  }
  return out;
}

std::optional<SoundOffset> find_sound_offset(std::span<const float> earlier, std::span<const float> later,
                                             std::uint32_t rate) {
  if (rate == 0) return std::nullopt;
  const std::vector<float> a = normalised(loudness_envelope(earlier, rate));
  const std::vector<float> b = normalised(loudness_envelope(later, rate));
  if (a.size() < kShortest || b.size() < kShortest) return std::nullopt;
  // fftw sizes are ints.
  if (a.size() + b.size() > (std::size_t{1} << 29)) return std::nullopt;
  const std::vector<double> r = cross_correlation(a, b);
  if (r.empty()) return std::nullopt;

  const std::size_t shorter = std::min(a.size(), b.size());
  const std::size_t least = shorter < 2 * kLeastOverlap ? shorter / 2 : kLeastOverlap;
  const auto na = static_cast<std::ptrdiff_t>(a.size());
  std::ptrdiff_t best = 0;
  double best_value = -1e300;
  bool found = false;
  for (std::size_t j = 0; j < r.size(); ++j) {
    const std::ptrdiff_t lag = static_cast<std::ptrdiff_t>(j) - (na - 1);
    if (overlap_at(lag, a.size(), b.size()).size() < least) continue;
    if (r[j] > best_value) {
      best_value = r[j];
      best = lag;
      found = true;
    }
  }
  if (!found) return std::nullopt;

  // The peak between envelope steps: the vertex of the parabola through it
  // and its neighbours.
  double fraction = 0.0;
  const auto j = static_cast<std::size_t>(best + na - 1);
  if (j > 0 && j + 1 < r.size()) {
    const double left = r[j - 1];
    const double right = r[j + 1];
    const double bend = left - 2.0 * r[j] + right;
    if (bend < 0.0) fraction = std::clamp(0.5 * (left - right) / bend, -0.5, 0.5);
  }
  const double match = correlation_at(a, b, best);
  if (!(match >= kLeastMatch)) return std::nullopt;
  const double step_seconds = static_cast<double>(step_samples(rate)) / rate;
  double seconds = (static_cast<double>(best) + fraction) * step_seconds;
  // The loudness finds the offset to a fraction of a millisecond; the waves,
  // where they match, to a fraction of a sample.
  if (const auto lag = wave_lag(earlier, later, seconds * rate, rate)) seconds = *lag / rate;
  return SoundOffset{seconds, match};
}

}  // namespace tarvane::analysis
