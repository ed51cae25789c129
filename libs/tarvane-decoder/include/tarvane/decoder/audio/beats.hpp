#pragma once
// Beat detection on mono audio: a spectral-flux onset envelope, a tempo search
// by autocorrelation that prefers tempos near 120 beats per minute, a phase
// search that lays an evenly spaced beat grid on the first beats from the
// first strong onset (moved half a beat onto the kicks where it lies on hats
// off the beat), and that grid fitted by least squares to the onsets
// (energy rises 3 ms apart) of the whole file, so that each beat falls on its
// onset and the tempo holds to the end. A grid at half the music's tempo (a
// backbeat's snare on every other beat) is doubled where a kick as strong as
// on its beats lies half-way between them (the low band's spectral flux), or
// in music without a kick, where onsets lie there and the doubled tempo is
// nearer 120. Sound without a beat gives none: the onsets must repeat at the
// tempo found (speech and noise have onsets that do not) and the beats must
// stand out of the sound (a held tone or chord has none).
//
// Pure computation on memory: no state, no logging; safe on any thread.

#include <cstdint>
#include <span>
#include <vector>

namespace tarvane::decoder::audio::beats {

// Analysis frame: 1024 samples under a symmetric Hann window, one every 512.
inline constexpr std::size_t kFrameSize = 1024;
inline constexpr std::size_t kHop = 512;

// Half-wave rectified spectral flux, one value per analysis frame
// (floor((count - 1024) / 512) + 1 frames). Empty for fewer than 1024 samples
// or a zero sample rate.
[[nodiscard]] std::vector<float> onset_envelope(std::span<const float> samples,
                                                std::uint32_t sample_rate);

// Beat times in seconds from the first sample, ascending and exactly evenly
// spaced, at a tempo between 60 and 200 beats per minute. Empty when no beat
// can be found (too little audio, silence, onsets that do not repeat at a
// tempo, or beats that do not stand out of the sound).
[[nodiscard]] std::vector<double> detect(std::span<const float> samples,
                                         std::uint32_t sample_rate);

}  // namespace tarvane::decoder::audio::beats
