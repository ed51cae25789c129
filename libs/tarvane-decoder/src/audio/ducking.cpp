/*
 * Turns a mono signal into a sparse gain curve that drops while the signal is loud. The signal is
 * band-limited and reduced to one RMS level per hundredth of a second, the levels become smoothed
 * gains, and the gains are thinned to the points needed to redraw the curve with straight lines.
 * An index means the same window at each stage, and no state outlives a call.
 */
#include "tarvane/decoder/audio/ducking.hpp"

#include <algorithm>
#include <cmath>

namespace tarvane::decoder::audio::ducking {
namespace {

// Second-order section in the audio-equaliser cookbook form, 32-bit state.
struct Biquad {
  float b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  float step(float x) {
    const float y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The cookbook's alpha is sin(omega) / (2Q); with Q = 1/sqrt(2) that equals sin(omega) times this
// same value.
constexpr float kInvSqrt2 = 0.70710678f;

Biquad high_pass(float omega) {
  const float c = std::cos(omega);
  const float alpha = std::sin(omega) * kInvSqrt2;
  Biquad f;
  f.b0 = (1.0f + c) / 2.0f;
  f.b1 = -(1.0f + c);
  f.b2 = f.b0;
  f.a0 = 1.0f + alpha;
  f.a1 = -2.0f * c;
  f.a2 = 1.0f - alpha;
  return f;
}

Biquad low_pass(float omega) {
  const float c = std::cos(omega);
  const float alpha = std::sin(omega) * kInvSqrt2;
  Biquad f;
  f.b0 = (1.0f - c) / 2.0f;
  f.b1 = 1.0f - c;
  f.b2 = f.b0;
  f.a0 = 1.0f + alpha;
  f.a1 = -2.0f * c;
  f.a2 = 1.0f - alpha;
  return f;
}

float smoothing_coefficient(float seconds) {
  // Gains step 100 times a second, so 0.1 s gives exp(-0.1), about 0.905, leaving some 37% of the
  // gap after 10 steps. The fallback of 0 makes the gain jump at once.
  if (std::isfinite(seconds) && seconds > 0.0f) return std::exp(-1.0f / (seconds * 100.0f));
  return 0.0f;
}

void simplify(std::span<const float> g, std::size_t s, std::size_t e, float tolerance,
              std::vector<bool>& keep) {
  // Iterative divide and conquer: a long curve must not recurse deeply.
  std::vector<std::pair<std::size_t, std::size_t>> todo{{s, e}};
  while (!todo.empty()) {
    const auto [from, to] = todo.back();
    todo.pop_back();
    if (to <= from + 1) continue;
    float worst = -1.0f;
    std::size_t at = from;
    for (std::size_t j = from + 1; j < to; ++j) {
      const float fraction = static_cast<float>(j - from) / static_cast<float>(to - from);
      const float line = g[from] + (g[to] - g[from]) * fraction;
      const float deviation = std::fabs(g[j] - line);
      if (deviation > worst) {
        worst = deviation;
        at = j;
      }
    }
    if (worst > tolerance) {
      keep[at] = true;
      // Push the right half first so the left half is finished first.
      todo.emplace_back(at, to);
      todo.emplace_back(from, at);
    }
  }
}

}  // namespace

std::vector<float> voice_envelope(std::span<const float> mono, std::uint32_t sample_rate) {
  std::vector<float> envelope;
  if (mono.empty() || sample_rate == 0) return envelope;
  // 44100 Hz gives 441 samples; the minimum of 1 covers rates below 50 Hz, which round to 0.
  const auto window = std::max<std::size_t>(
      1, static_cast<std::size_t>(std::round(static_cast<double>(sample_rate) / 100.0)));

  const float rate = static_cast<float>(sample_rate);
  // The constants are 2 pi times 300 Hz and 3400 Hz, giving radians per sample once divided by the
  // rate.
  Biquad hp = high_pass(1884.9557f / rate);
  Biquad lp = low_pass(21362.83f / rate);

  envelope.reserve(mono.size() / window + 1);
  double acc = 0.0;
  std::size_t in_window = 0;
  for (float x : mono) {
    const float y = lp.step(hp.step(x));
    acc += static_cast<double>(y) * static_cast<double>(y);
    if (++in_window == window) {
      envelope.push_back(static_cast<float>(std::sqrt(acc / static_cast<double>(window))));
      acc = 0.0;
      in_window = 0;
    }
  }
  if (in_window > 0) {
    // Divides by the samples present, so a short tail does not read as quieter.
    envelope.push_back(static_cast<float>(std::sqrt(acc / static_cast<double>(in_window))));
  }
  return envelope;
}

std::vector<float> gain_curve(std::span<const float> envelope, const DuckCurveParams& params) {
  float ducked = 1.0f - params.amount;
  // NaN is tested first because std::clamp would let it through.
  ducked = std::isnan(ducked) ? 1.0f : std::clamp(ducked, 0.0f, 1.0f);
  const float attack = smoothing_coefficient(params.attack);
  const float release = smoothing_coefficient(params.release);

  std::vector<float> gains;
  gains.reserve(envelope.size());
  float gain = 1.0f;
  for (float v : envelope) {
    const float target = v > params.threshold ? ducked : 1.0f;
    // Attack applies while the gain falls, release otherwise. With a ducked level of 0.2 and a
    // coefficient of 0.5, the gain goes from 1.0 to 0.6, then 0.4.
    const float coefficient = target < gain ? attack : release;
    gain = target + (gain - target) * coefficient;
    gains.push_back(gain);
  }
  return gains;
}

std::vector<GainPoint> gain_keyframes(std::span<const float> gains, float tolerance) {
  std::vector<GainPoint> points;
  if (gains.size() <= 2) {
    for (std::size_t i = 0; i < gains.size(); ++i) points.push_back({i, gains[i]});
    return points;
  }
  // A tolerance of at least 0 keeps simplify's starting worst of -1 from passing its test, which
  // would push the same range again without end.
  const float tol = std::isnan(tolerance) ? 0.0f : std::max(tolerance, 0.0f);
  std::vector<bool> keep(gains.size(), false);
  keep.front() = true;
  keep.back() = true;
  simplify(gains, 0, gains.size() - 1, tol, keep);
  for (std::size_t i = 0; i < gains.size(); ++i) {
    if (keep[i]) points.push_back({i, gains[i]});
  }
  return points;
}

}  // namespace tarvane::decoder::audio::ducking
