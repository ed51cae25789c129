// The speed controls' fixed rates and speed-ramp presets.

#include "logic/speed_choices.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "logic/saturating.hpp"

namespace tarvane::shell {
namespace {

struct Rate {
  std::string_view label;
  SpeedFraction fraction;
};

constexpr std::array kRates{
    Rate{"0.25x", {1, 4}}, Rate{"0.5x", {1, 2}}, Rate{"0.75x", {3, 4}}, Rate{"1x", {1, 1}},
    Rate{"1.5x", {3, 2}},  Rate{"2x", {2, 1}},   Rate{"3x", {3, 1}},    Rate{"4x", {4, 1}},
};

constexpr std::array<std::string_view, kRates.size()> kRateLabels = [] {
  std::array<std::string_view, kRates.size()> labels{};
  std::ranges::transform(kRates, labels.begin(), &Rate::label);
  return labels;
}();

struct Preset {
  std::string_view label;
  std::string_view id;
};

constexpr std::array kPresets{
    Preset{"Normal", ""},     Preset{"Ramp up", "ramp_up"}, Preset{"Ramp down", "ramp_down"},
    Preset{"Montage", "montage"}, Preset{"Hero", "hero"},   Preset{"Bullet", "bullet"},
};

constexpr std::array<std::string_view, kPresets.size()> kPresetLabels = [] {
  std::array<std::string_view, kPresets.size()> labels{};
  std::ranges::transform(kPresets, labels.begin(), &Preset::label);
  return labels;
}();

const Rate* rate_near(float speed) {
  const double s = speed;
  const auto it = std::ranges::find_if(kRates, [s](const Rate& rate) {
    return std::abs(static_cast<double>(rate.fraction.num) / rate.fraction.den - s) < 0.001;
  });
  return it == kRates.end() ? nullptr : &*it;
}

}  // namespace

std::span<const std::string_view> rate_labels() { return kRateLabels; }

std::string_view rate_label(float speed) {
  const Rate* rate = rate_near(speed);
  return rate == nullptr ? std::string_view{} : rate->label;
}

SpeedFraction rate_fraction(std::string_view label) {
  const auto it = std::ranges::find(kRates, label, &Rate::label);
  return it == kRates.end() ? SpeedFraction{} : it->fraction;
}

SpeedFraction speed_fraction(float speed) {
  if (const Rate* rate = rate_near(speed)) return rate->fraction;
  return {round_to_i32(double{speed} * 100.0), 100};
}

std::span<const std::string_view> ramp_preset_labels() { return kPresetLabels; }

std::string_view ramp_preset_id(std::string_view label) {
  const auto it = std::ranges::find(kPresets, label, &Preset::label);
  return it == kPresets.end() ? std::string_view{} : it->id;
}

}  // namespace tarvane::shell
