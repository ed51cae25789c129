#pragma once
// The fixed choices of the inspector's speed controls: the playback rates the
// Rate drop-down offers and the speed-ramp presets. A speed travels to the
// application as an exact fraction, never as a float, so each rate carries
// its numerator and denominator.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvane::shell {

struct SpeedFraction {
  std::int32_t num = 1;
  std::int32_t den = 1;
  friend bool operator==(const SpeedFraction&, const SpeedFraction&) = default;
};

// "0.25x" … "4x", slowest first: the drop-down's options.
[[nodiscard]] std::span<const std::string_view> rate_labels();

// The speed that shows every picture of media at `media` pictures a second
// once on a timeline at `timeline` (timeline ÷ media, reduced): slow motion
// from high-frame-rate footage. None unless the media's rate is at least
// twice the timeline's (or either rate is not positive).
[[nodiscard]] std::optional<SpeedFraction> every_picture_speed(SpeedFraction media, SpeedFraction timeline);

// The label of a rate outside the table: its ratio with up to three decimals
// ("0.2x", "0.4x", "0.48x").
[[nodiscard]] std::string extra_rate_label(SpeedFraction rate);

// The drop-down's options for a clip whose footage offers `extra` (an
// every_picture_speed): the table's, with `extra` among them in order of
// speed unless a listed rate lies within 0.001 of it.
[[nodiscard]] std::vector<std::string> rate_labels(std::optional<SpeedFraction> extra);

// The label of the first rate within 0.001 of `speed` (strictly), or "" when
// none is (NaN included).
[[nodiscard]] std::string_view rate_label(float speed);
// As above, and `extra`'s label for a speed within 0.001 of it.
[[nodiscard]] std::string rate_label(float speed, std::optional<SpeedFraction> extra);

// The fraction of a rate label, compared exactly; 1/1 for any other text.
[[nodiscard]] SpeedFraction rate_fraction(std::string_view label);
// As above, and `extra` for its own label.
[[nodiscard]] SpeedFraction rate_fraction(std::string_view label, std::optional<SpeedFraction> extra);

// `speed` as the fraction to send it again: a listed rate's own fraction,
// otherwise hundredths (speed × 100 rounded half away from zero, saturated
// to 32 bits; NaN gives 0, which the model refuses) over 100.
[[nodiscard]] SpeedFraction speed_fraction(float speed);
// As above, and `extra` itself for a speed within 0.001 of it.
[[nodiscard]] SpeedFraction speed_fraction(float speed, std::optional<SpeedFraction> extra);

// "Normal", "Ramp up", "Ramp down", "Montage", "Hero", "Bullet".
[[nodiscard]] std::span<const std::string_view> ramp_preset_labels();

// The preset id of a label ("Ramp up" gives "ramp_up"), compared exactly;
// "" (no ramp) for "Normal" and any other text.
[[nodiscard]] std::string_view ramp_preset_id(std::string_view label);

}  // namespace tarvane::shell
