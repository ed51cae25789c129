/*
 * Measures loudness in decibels relative to full scale, about one value per hundredth of a second,
 * with one template serving both sample types.
 */
#include "tarvane/analysis/sound_level.hpp"

#include <algorithm>
#include <cmath>

namespace tarvane::analysis {
namespace {

template <class Sample>
std::vector<float> levels_of(std::span<const Sample> samples, std::uint32_t sample_rate, double full_scale) {
  std::vector<float> out;
  if (samples.empty() || sample_rate == 0) return out;
  // 480 samples at 48000. The minimum of 1 keeps the loop advancing at rates below 100.
  const std::size_t frame = std::max<std::size_t>(1, sample_rate / 100);
  out.reserve(samples.size() / frame + 1);
  for (std::size_t at = 0; at < samples.size(); at += frame) {
    const std::size_t n = std::min(frame, samples.size() - at);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double v = static_cast<double>(samples[at + i]) / full_scale;
      sum += v * v;
    }
    const double rms = std::sqrt(sum / static_cast<double>(n));
    // Zero has no logarithm, so silence takes the floor directly. An rms of 0.5 gives about -6.02.
    const double db = rms > 0 ? 20.0 * std::log10(rms) : kSilentDb;
    out.push_back(static_cast<float>(std::max<double>(db, kSilentDb)));
  }
  return out;
}

}  // namespace

std::vector<float> sound_levels(std::span<const float> samples, std::uint32_t sample_rate) {
  return levels_of(samples, sample_rate, 1.0);
}

std::vector<float> sound_levels(std::span<const std::int16_t> samples, std::uint32_t sample_rate) {
  return levels_of(samples, sample_rate, 32768.0);
}

}  // namespace tarvane::analysis
