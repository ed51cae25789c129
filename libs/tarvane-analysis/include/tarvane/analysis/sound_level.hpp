#pragma once
// The loudness of a recording over time, the measure pauses are found by:
// the RMS level in dB below full scale of consecutive frames of 10 ms.
//
// Pure computation on memory; safe on any thread.

#include <cstdint>
#include <span>
#include <vector>

namespace tarvane::analysis {

// One level per 10 ms, in microseconds for the callers' arithmetic.
inline constexpr std::int64_t kLevelFrameUs = 10'000;

// The level of silence: digital zero reads as this, not as minus infinity.
inline constexpr float kSilentDb = -120.0f;

// Levels of mono `samples` at `sample_rate`: one per whole or last partial
// frame of 10 ms (none for no samples or a zero rate), each
// 20·log10(rms) clamped at kSilentDb.
[[nodiscard]] std::vector<float> sound_levels(std::span<const float> samples, std::uint32_t sample_rate);

// The same for 16-bit samples (full scale 32768).
[[nodiscard]] std::vector<float> sound_levels(std::span<const std::int16_t> samples, std::uint32_t sample_rate);

}  // namespace tarvane::analysis
