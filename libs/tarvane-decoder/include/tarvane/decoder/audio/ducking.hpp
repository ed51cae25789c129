#pragma once
// Ducking: the speech-band level of a voice, a gain that drops while the voice
// is present, and the reduction of that gain to a few volume keyframes.
//
// Every envelope and gain value stands for 10 ms of audio (100 per second);
// index k is the time k x 10 ms from the start of the analysed audio.
// Pure computation on memory; safe on any thread.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace tarvane::decoder::audio {

// How ducking shapes its gain.
struct DuckCurveParams {
  float threshold = 0.025f;  // envelope level above which the voice counts as present
  float amount = 0.66f;      // how far to lower, 0..1 (clamped when applied)
  float attack = 0.08f;      // seconds to fall towards the ducked level
  float release = 0.32f;     // seconds to recover towards 1
};

}  // namespace tarvane::decoder::audio

namespace tarvane::decoder::audio::ducking {

// One keyframe point: envelope index and gain.
struct GainPoint {
  std::uint64_t index = 0;
  float gain = 1.0f;
  bool operator==(const GainPoint&) const = default;
};

// RMS of the 300..3400 Hz band (two Butterworth biquads in series) over
// windows of sample_rate / 100 samples; a last partial window counts with its
// own length. Empty for no samples or a zero rate.
[[nodiscard]] std::vector<float> voice_envelope(std::span<const float> mono, std::uint32_t sample_rate);

// One gain per envelope value: 1 where the voice is absent, moving towards
// 1 - amount (clamped to 0..1) while it is above the threshold, with one-pole
// attack and release smoothing. A non-positive or non-finite time jumps at once.
[[nodiscard]] std::vector<float> gain_curve(std::span<const float> envelope, const DuckCurveParams& params);

// Line simplification of a gain curve: keeps the first and the last point and
// every point that deviates from the straight line between its kept
// neighbours by more than `tolerance` (negative or NaN counts as 0).
[[nodiscard]] std::vector<GainPoint> gain_keyframes(std::span<const float> gains, float tolerance);

}  // namespace tarvane::decoder::audio::ducking
