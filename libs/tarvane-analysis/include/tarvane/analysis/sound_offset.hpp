#pragma once
// The offset between two recordings of one scene (two cameras, a camera and
// a recorder), found from their sound: the loudness envelopes of both are
// cross-correlated, so a recording made at another level, with another
// microphone or with more noise lines up as well as a copy would; then the
// waves themselves, near that offset, where they match, so that the two
// mixed together meet to the sample and do not echo.
//
// Pure computation on memory: no state, no logging; safe on any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tarvane::analysis {

// The rate the sound is best handed in at: the envelope needs nothing above
// speech, and a low rate keeps long recordings cheap.
inline constexpr std::uint32_t kSoundOffsetRate = 8000;

// Loudness envelopes: the RMS over 10 ms, one value every 2 ms.
inline constexpr double kEnvelopeStepSeconds = 0.002;

struct SoundOffset {
  // How much later the shared sound comes in `later` than in `earlier`:
  // what is heard at `t` seconds into `earlier` is heard at `t + seconds`
  // into `later`. Negative when `later` is in fact the earlier one.
  double seconds = 0.0;
  // The correlation of the two envelopes where they overlap at that offset,
  // from 0 (nothing in common) to 1 (the same loudness curve).
  double match = 0.0;
};

// Correlations below this are no shared sound: the offset found is chance
// (two different voices reach about 0.3; one voice recorded twice, one of
// them quieter, in another band and under hiss as loud as the voice, above
// 0.9).
inline constexpr double kLeastMatch = 0.5;

// The envelope of mono samples at `rate` Hz: floor(count / step) values, the
// step being 2 ms of samples. Empty for a zero rate.
[[nodiscard]] std::vector<float> loudness_envelope(std::span<const float> samples, std::uint32_t rate);

// The offset of `later` against `earlier` (mono samples, both at `rate` Hz),
// to a fraction of a millisecond by their loudness, and where their waves
// themselves match (one sound, recorded at another level or under hiss), to
// a fraction of a sample. The two must overlap by at least a second (or by
// half of the shorter one when it is shorter than two seconds).
// Nothing when either is shorter than a tenth of a second or silent
// throughout, or when no offset matches by kLeastMatch.
[[nodiscard]] std::optional<SoundOffset> find_sound_offset(std::span<const float> earlier,
                                                           std::span<const float> later,
                                                           std::uint32_t rate);

}  // namespace tarvane::analysis
