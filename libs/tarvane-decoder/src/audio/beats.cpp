#include "tarvane/decoder/audio/beats.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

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

// The half-wave rectified spectral flux of each analysis frame, over all
// bins and over the low bins alone (below about 200 Hz at 22.05 kHz, where a
// kick drum sounds and a snare's or hat's noise has little of its energy),
// and the flux over all bins as a share of the frame's whole spectrum (how
// much of what sounds is new: 1 for a sound out of silence, a few thousandths
// for a held tone whose coding wavers).
struct Flux {
  std::vector<float> all;
  std::vector<float> low;
  std::vector<float> share;
};
constexpr std::size_t kLowBins = 10;  // bins 1 to 9

Flux spectral_flux(std::span<const float> samples, std::uint32_t sample_rate) {
  Flux flux;
  if (samples.size() < kFrameSize || sample_rate == 0) return flux;

  std::vector<float> window(kFrameSize);
  for (std::size_t i = 0; i < kFrameSize; ++i) {
    const float s = std::sin(std::numbers::pi_v<float> * static_cast<float>(i) / 1023.0f);
    window[i] = s * s;
  }

  Transform fft;
  if (!fft.ok()) return flux;

  constexpr std::size_t kBins = kFrameSize / 2 + 1;
  std::vector<float> previous(kBins, 0.0f);
  const std::size_t frames = (samples.size() - kFrameSize) / kHop + 1;
  flux.all.reserve(frames);
  flux.low.reserve(frames);
  flux.share.reserve(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    const float* frame = samples.data() + f * kHop;
    float* in = fft.input();
    for (std::size_t i = 0; i < kFrameSize; ++i) in[i] = frame[i] * window[i];
    fft.run();
    const fftwf_complex* out = fft.output();
    float all = 0.0f;
    float low = 0.0f;
    float whole = 0.0f;
    for (std::size_t b = 0; b < kBins; ++b) {
      const float magnitude = std::hypot(out[b][0], out[b][1]);
      whole += magnitude;
      const float rise = magnitude - previous[b];
      if (rise > 0.0f) {
        all += rise;
        if (b >= 1 && b < kLowBins) low += rise;
      }
      previous[b] = magnitude;
    }
    flux.all.push_back(all);
    flux.low.push_back(low);
    flux.share.push_back(whole > 0.0f ? all / whole : 0.0f);
  }
  return flux;
}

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

// A beat needs onsets that repeat at the tempo and stand out of the sound.
constexpr double kLeastRepetition = 0.3;
constexpr float kLeastProminence = 0.1f;

// The middle value (the upper of the two middle ones); 0 for none.
float median(std::vector<float> v) {
  if (v.empty()) return 0.0f;
  const auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), middle, v.end());
  return *middle;
}

// The largest value within two frames either side of frame `at` (rounded).
float largest_near(const std::vector<float>& values, double at) {
  const double centre = std::round(at);
  float best = 0.0f;
  for (double f = std::max(centre - 2.0, 0.0); f <= centre + 2.0; f += 1.0) {
    if (f >= static_cast<double>(values.size())) break;
    best = std::max(best, values[static_cast<std::size_t>(f)]);
  }
  return best;
}

// The fine onset curve that places each beat: the rise of the energy in a
// 256-sample window from one 64-sample step to the next (about 3 ms at
// 22.05 kHz, where the spectral flux's frames are 23 ms). A value belongs to
// the time the window's end reached, less half a step. The energy is of the
// samples' change (x[i] - 0.8 x[i - 1], which lowers 100 Hz by 14 dB and
// keeps 5 kHz within 2 dB): the window's energy of a bass note ripples with
// its waves, and unweighted that ripple outweighs the rise of a hat, which
// then cannot place a beat where no kick falls.
constexpr std::size_t kFineWindow = 256;
constexpr std::size_t kFineHop = 64;
constexpr double kFineEmphasis = 0.8;

struct FineOnsets {
  std::vector<float> rise;
  double rate = 0.0;  // values per second
  double time(std::size_t j) const {
    return (static_cast<double>(j * kFineHop + kFineWindow) - 0.5 * kFineHop) / (rate * kFineHop);
  }
};

FineOnsets fine_onsets(std::span<const float> samples, std::uint32_t sample_rate) {
  FineOnsets out;
  out.rate = static_cast<double>(sample_rate) / static_cast<double>(kFineHop);
  if (samples.size() < kFineWindow) return out;
  const std::size_t steps = (samples.size() - kFineWindow) / kFineHop + 1;
  // Energy per step-sized block, then each window's as a running sum.
  std::vector<double> block((samples.size() + kFineHop - 1) / kFineHop, 0.0);
  double last = 0.0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double v = static_cast<double>(samples[i]) - kFineEmphasis * last;
    last = samples[i];
    block[i / kFineHop] += v * v;
  }
  constexpr std::size_t kBlocks = kFineWindow / kFineHop;
  out.rise.assign(steps, 0.0f);
  double previous = 0.0;
  for (std::size_t j = 0; j < steps; ++j) {
    double energy = 0.0;
    for (std::size_t b = 0; b < kBlocks; ++b) energy += block[j + b];
    if (j > 0) out.rise[j] = static_cast<float>(std::max(energy - previous, 0.0));
    previous = energy;
  }
  return out;
}

// The index of the strongest rise within `reach` seconds either side of
// `at`, the earliest of equals; none where that stretch lies wholly before
// the file's start or past its end.
std::optional<std::size_t> strongest_rise(const FineOnsets& onsets, double at, double reach) {
  const auto size = onsets.rise.size();
  const double lo_t = std::max(0.0, at - reach) * onsets.rate;
  const double hi_t = (at + reach) * onsets.rate;
  if (hi_t < 0.0 || lo_t >= static_cast<double>(size)) return std::nullopt;
  const auto lo = static_cast<std::size_t>(std::floor(lo_t));
  const auto hi = std::min(size - 1, static_cast<std::size_t>(std::ceil(hi_t)));
  const auto begin = onsets.rise.begin();
  const auto best = std::max_element(begin + static_cast<std::ptrdiff_t>(lo),
                                     begin + static_cast<std::ptrdiff_t>(hi) + 1);
  return static_cast<std::size_t>(best - begin);
}

// One refinement of the grid t = first + k * period: near each of its beats
// before `limit` seconds (within `reach` periods) the strongest rise is
// taken, and the least-squares line through those (beat number, time) pairs
// is the refined grid; false when too few onsets or a line that runs off to
// another tempo.
bool refine_grid(const FineOnsets& onsets, double limit, double reach, double& first, double& period) {
  struct Hit {
    double k, t, strength;
  };
  std::vector<Hit> hits;
  const auto k_first = static_cast<std::int64_t>(std::ceil(-first / period - 0.5));
  for (std::int64_t k = k_first;; ++k) {
    const double at = first + static_cast<double>(k) * period;
    if (at > limit) break;
    const auto best = strongest_rise(onsets, at, reach * period);
    if (!best) {
      if (at > 0.0) break;  // past the file's end
      continue;             // a beat of the grid before its start
    }
    const float rise = onsets.rise[*best];
    if (rise > 0.0f) hits.push_back({static_cast<double>(k), onsets.time(*best), rise});
  }
  if (hits.size() < 3) return false;
  // Weak hits (no onset near that beat) would pull the line: only those
  // at least a fifth of the median strength count.
  std::vector<double> strengths;
  for (const Hit& h : hits) strengths.push_back(h.strength);
  const auto middle = strengths.begin() + static_cast<std::ptrdiff_t>(strengths.size() / 2);
  std::nth_element(strengths.begin(), middle, strengths.end());
  const double floor = 0.2 * *middle;
  double sk = 0.0, st = 0.0, skk = 0.0, skt = 0.0, count = 0.0;
  for (const Hit& h : hits) {
    if (h.strength < floor) continue;
    sk += h.k;
    st += h.t;
    skk += h.k * h.k;
    skt += h.k * h.t;
    count += 1.0;
  }
  const double det = count * skk - sk * sk;
  if (count < 3.0 || !(std::abs(det) > 0.0)) return false;
  const double slope = (count * skt - sk * st) / det;
  if (!(slope > 0.0) || std::abs(slope - period) > 0.1 * period) return false;
  period = slope;
  first = (st - slope * sk) / count;
  return true;
}

// The grid fitted to the onsets of the whole file. The coarse tempo is off
// by a fraction of a frame per beat, which adds up over a long file, so the
// fit starts on the first eight beats and doubles its stretch each time
// (each fit is close enough for twice as far), then looks closer twice.
std::pair<double, double> fit_grid(const FineOnsets& onsets, double end, double first, double period) {
  if (onsets.rise.empty() || !(period > 0.0)) return {first, period};
  for (double span = 8.0;; span *= 2.0) {
    const double limit = first + span * period;
    if (!refine_grid(onsets, limit, 0.25, first, period)) return {first, period};
    if (limit >= end) break;
  }
  for (const double reach : {0.15, 0.08}) {
    if (!refine_grid(onsets, end, reach, first, period)) break;
  }
  return {first, period};
}

// Whether twice `bpm` is inside the searched range and nearer the 120 bpm
// the tempo search prefers than `bpm` itself.
bool twice_is_nearer_120(double bpm) {
  return 2.0 * bpm <= 200.0 &&
         std::abs(std::log(2.0 * bpm / 120.0)) < std::abs(std::log(bpm / 120.0));
}

// Whether a coarse grid (its first beat `start` frames in, `period` frames
// apart, at `bpm`) lies between the music's beats: the kick (the low band's
// rise) falls half-way between its beats and not on them. The onset curve
// has the broadband rise of hats off the beat well above a kick's, so the
// phase search can settle there, and a fit from there drifts onto the kicks
// in the middle of the file. Its first sixteen beats tell, before the coarse
// tempo has drifted a frame. Where twice the tempo is nearer the 120 bpm the
// search prefers, the grid's beats and the kicks between are all beats (a
// backbeat's snare on the grid), which the doubling below finds.
bool off_the_beat(const std::vector<float>& low, double start, double period, double bpm) {
  if (twice_is_nearer_120(bpm)) return false;
  std::vector<float> on_beats, between;
  for (std::size_t k = 0; k < 16; ++k) {
    const double at = start + static_cast<double>(k) * period;
    if (at + period / 2 >= static_cast<double>(low.size())) break;
    on_beats.push_back(largest_near(low, at));
    between.push_back(largest_near(low, at + period / 2));
  }
  if (on_beats.size() < 4) return false;
  const float kick = median(between);
  return kick > 0.0f && kick >= 2.0f * median(on_beats) && kick >= 4.0f * median(low);
}

// Whether the grid's tempo is half the music's: a backbeat's broadband snare
// on every other beat outweighs the kick between in the spectral flux, and
// the tempo search settles on two beats. Where the low band shows a kick on
// the grid's beats, the grid twice as fast is taken when the points half-way
// between them carry as strong a kick (the median low-band rise near them at
// least half that near the beats): hats or a snare there are off-beats, not
// beats, whatever the tempo. Without a kick, it is taken when it is nearer
// the 120 bpm the search prefers and the half-way points carry onsets too
// (the median strongest rise near them at least a quarter of the beats').
// Either way the doubled tempo stays inside the searched range.
bool halves_are_beats(const FineOnsets& onsets, const std::vector<float>& low, double frame_s,
                      double end, double first, double period) {
  const double faster = 120.0 / period;  // the doubled grid's beats per minute
  if (onsets.rise.empty() || low.empty() || !(period > 0.0) || !(frame_s > 0.0) || faster > 200.0)
    return false;
  const auto strongest_near = [&](double at) {
    const auto j = strongest_rise(onsets, at, 0.08 * period);
    return j ? onsets.rise[*j] : 0.0f;
  };
  // The strongest low-band rise of the frames near `at`; frame f stands for
  // the time f + 1 frames from the start.
  const double low_reach = std::max(0.08 * period, 1.5 * frame_s);
  const auto low_near = [&](double at) {
    const double from = std::max(std::ceil((at - low_reach) / frame_s) - 1.0, 0.0);
    const double to = std::min(std::floor((at + low_reach) / frame_s) - 1.0,
                               static_cast<double>(low.size()) - 1.0);
    float best = 0.0f;
    for (double f = from; f <= to; f += 1.0)
      best = std::max(best, low[static_cast<std::size_t>(f)]);
    return best;
  };
  std::vector<float> on_beats, between, low_on_beats, low_between;
  for (double at = first - std::floor(first / period) * period; at + period / 2 < end;
       at += period) {
    on_beats.push_back(strongest_near(at));
    between.push_back(strongest_near(at + period / 2));
    low_on_beats.push_back(low_near(at));
    low_between.push_back(low_near(at + period / 2));
  }
  if (on_beats.size() < 4) return false;
  // A kick stands well above the low band of a typical frame (a held bass
  // note or chord rises in no frame but its first).
  const float low_beats = median(low_on_beats);
  if (low_beats > 0.0f && low_beats >= 4.0f * median(low)) {
    return median(low_between) >= 0.5f * low_beats;
  }
  if (!twice_is_nearer_120(60.0 / period)) return false;
  const float beats_median = median(on_beats);
  return beats_median > 0.0f && median(between) >= 0.25f * beats_median;
}

// How much the onset curve repeats itself `lag` frames later: the
// correlation of u(i) with u(i + lag) over the frames where both exist.
// Music's onsets repeat at its tempo (0.8 and more); the syllables of speech
// and the grain of noise fall anywhere (0.1 and less), though the tempo
// search finds its best lag in them too.
double repetition(const std::vector<float>& u, double lag) {
  double sa = 0.0, sb = 0.0, saa = 0.0, sbb = 0.0, sab = 0.0, count = 0.0;
  for (std::size_t i = 0; i < u.size(); ++i) {
    const double x = static_cast<double>(i) + lag;
    if (std::floor(x) + 1.0 >= static_cast<double>(u.size())) break;
    const double a = u[i];
    const double b = interpolate(u, x);
    sa += a;
    sb += b;
    saa += a * a;
    sbb += b * b;
    sab += a * b;
    count += 1.0;
  }
  if (count < 2.0) return 0.0;
  const double cov = sab / count - (sa / count) * (sb / count);
  const double va = saa / count - (sa / count) * (sa / count);
  const double vb = sbb / count - (sb / count) * (sb / count);
  if (!(va > 0.0) || !(vb > 0.0)) return 0.0;
  return cov / std::sqrt(va * vb);
}

// Whether the grid's beats stand out of the sound: at least three of them,
// and at least half, make a tenth more of the spectrum new (the largest share
// within two frames of the beat) than the median frame does. A kick or a
// click makes much of the spectrum new (0.3 and more over the rest); a held
// tone or chord, whose coding wavers at a steady pace, a few hundredths
// anywhere; a lone sound and its end are no steady beat.
bool beats_stand_out(const std::vector<float>& share, double frame_s, double first, double step,
                     double end) {
  if (share.empty() || !(step > 0.0) || !(frame_s > 0.0)) return false;
  const float floor = median(share) + kLeastProminence;
  std::size_t beats = 0;
  std::size_t standing = 0;
  for (std::size_t k = 0;; ++k) {
    const double at = first + static_cast<double>(k) * step;
    if (at >= end) break;
    ++beats;
    // Frame f stands for the time f + 1 frames from the start.
    if (largest_near(share, at / frame_s - 1.0) >= floor) ++standing;
  }
  return standing >= 3 && 2 * standing >= beats;
}

}  // namespace

std::vector<float> onset_envelope(std::span<const float> samples, std::uint32_t sample_rate) {
  return spectral_flux(samples, sample_rate).all;
}

std::vector<double> detect(std::span<const float> samples, std::uint32_t sample_rate) {
  std::vector<double> beats;
  const Flux flux = spectral_flux(samples, sample_rate);
  const std::vector<float>& envelope = flux.all;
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
  if (!(repetition(u, best_lag) >= kLeastRepetition)) return beats;

  // Phase: the whole-frame offset whose first eight beats from the first
  // strong onset collect the most onset energy. The tempo is known only to a
  // fraction of a frame, so a grid laid over the whole file slips by whole
  // beats before its end and its best offset can fall between the beats; the
  // fit below carries the grid on from these eight.
  const double period = best_lag;
  const auto offsets = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::round(period)));
  const float strongest = *std::max_element(u.begin(), u.end());
  const auto origin = static_cast<std::int64_t>(
      std::find_if(u.begin(), u.end(), [&](float v) { return v >= 0.3f * strongest; }) - u.begin());
  const std::int64_t from = std::max<std::int64_t>(0, origin - offsets / 2);
  double best_phase_sum = -std::numeric_limits<double>::infinity();
  std::int64_t phase = 0;
  for (std::int64_t j = from; j < from + offsets; ++j) {
    double total = 0.0;
    for (std::size_t k = 0; k < 8; ++k) {
      const double x = static_cast<double>(j) + static_cast<double>(k) * period;
      if (x >= static_cast<double>(n)) break;
      total += interpolate(u, x);
    }
    if (total > best_phase_sum) {
      best_phase_sum = total;
      phase = j;
    }
  }

  // The grid in seconds: a spectral frame stands for its middle. Then the
  // grid fitted to the fine onsets, and its first beat at or after 0.
  const double frame_s = static_cast<double>(kHop) / static_cast<double>(sample_rate);
  const double end = static_cast<double>(samples.size()) / static_cast<double>(sample_rate);
  const double start =
      static_cast<double>(phase) +
      (off_the_beat(flux.low, static_cast<double>(phase), period, 60.0 * rate / period)
           ? period / 2.0
           : 0.0);
  const FineOnsets onsets = fine_onsets(samples, sample_rate);
  auto [first, step] = fit_grid(onsets, end, (start + 1.0) * frame_s, period * frame_s);
  if (halves_are_beats(onsets, flux.low, frame_s, end, first, step)) {
    // Fitted afresh from the coarse grid: the fit at half the tempo reaches
    // half a beat either side of its beats, where a syncopated kick (on the
    // "and" of two) pulls it off them.
    const auto doubled = fit_grid(onsets, end, (start + 1.0) * frame_s, period * frame_s / 2.0);
    first = doubled.first;
    step = doubled.second;
  }
  // The earliest beat of the grid in the file; one a hair before its first
  // sample (an onset right at the start) is taken as at 0.
  first -= std::floor(first / step) * step;
  if (first > step - 0.002) first -= step;
  first = std::max(first, 0.0);
  if (!beats_stand_out(flux.share, frame_s, first, step, end)) return beats;
  // Positions as first + k * step (not a running sum) keep the spacing exact.
  for (std::size_t k = 0;; ++k) {
    const double x = first + static_cast<double>(k) * step;
    if (x >= end) break;
    beats.push_back(x);
  }
  return beats;
}

}  // namespace tarvane::decoder::audio::beats
