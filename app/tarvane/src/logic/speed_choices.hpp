#pragma once
// The fixed choices of the inspector's speed controls: the playback rates the
// Rate drop-down offers and the speed-ramp presets. A speed travels to the
// application as an exact fraction, never as a float, so each rate carries
// its numerator and denominator.

#include <cstdint>
#include <span>
#include <string_view>

namespace tarvane::shell {

struct SpeedFraction {
  std::int32_t num = 1;
  std::int32_t den = 1;
  friend bool operator==(const SpeedFraction&, const SpeedFraction&) = default;
};

// "0.25x" … "4x", slowest first: the drop-down's options.
[[nodiscard]] std::span<const std::string_view> rate_labels();

// The label of the first rate within 0.001 of `speed` (strictly), or "" when
// none is (NaN included).
[[nodiscard]] std::string_view rate_label(float speed);

// The fraction of a rate label, compared exactly; 1/1 for any other text.
[[nodiscard]] SpeedFraction rate_fraction(std::string_view label);

// `speed` as the fraction to send it again: a listed rate's own fraction,
// otherwise hundredths (speed × 100 rounded half away from zero, saturated
// to 32 bits; NaN gives 0, which the model refuses) over 100.
[[nodiscard]] SpeedFraction speed_fraction(float speed);

// "Normal", "Ramp up", "Ramp down", "Montage", "Hero", "Bullet".
[[nodiscard]] std::span<const std::string_view> ramp_preset_labels();

// The preset id of a label ("Ramp up" gives "ramp_up"), compared exactly;
// "" (no ramp) for "Normal" and any other text.
[[nodiscard]] std::string_view ramp_preset_id(std::string_view label);

}  // namespace tarvane::shell
