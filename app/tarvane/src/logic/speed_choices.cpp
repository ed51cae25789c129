// The speed controls' fixed rates and speed-ramp presets.

#include "logic/speed_choices.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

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

double ratio(SpeedFraction f) { return static_cast<double>(f.num) / f.den; }

// `extra` when `speed` lies within 0.001 of it and of no listed rate.
bool is_extra(double speed, std::optional<SpeedFraction> extra) {
  return extra && extra->den > 0 && std::abs(ratio(*extra) - speed) < 0.001;
}

}  // namespace

std::span<const std::string_view> rate_labels() { return kRateLabels; }

std::optional<SpeedFraction> every_picture_speed(SpeedFraction media, SpeedFraction timeline) {
  if (media.num <= 0 || media.den <= 0 || timeline.num <= 0 || timeline.den <= 0) return std::nullopt;
  // timeline ÷ media = (t.num × m.den) ÷ (t.den × m.num); at most 1/2.
  std::int64_t num = std::int64_t{timeline.num} * media.den;
  std::int64_t den = std::int64_t{timeline.den} * media.num;
  if (2 * num > den) return std::nullopt;
  const std::int64_t g = std::gcd(num, den);
  num /= g;
  den /= g;
  // Rates that reduce to no 32-bit fraction are not offered.
  if (den > INT32_MAX) return std::nullopt;
  return SpeedFraction{static_cast<std::int32_t>(num), static_cast<std::int32_t>(den)};
}

std::string extra_rate_label(SpeedFraction rate) {
  std::string text = fmt::format("{:.3f}", ratio(rate));
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text + "x";
}

std::vector<std::string> rate_labels(std::optional<SpeedFraction> extra) {
  std::vector<std::string> labels;
  const bool listed = !extra || rate_near(static_cast<float>(ratio(*extra))) != nullptr;
  bool placed = listed;
  for (const Rate& rate : kRates) {
    if (!placed && ratio(*extra) < ratio(rate.fraction)) {
      labels.push_back(extra_rate_label(*extra));
      placed = true;
    }
    labels.emplace_back(rate.label);
  }
  if (!placed) labels.push_back(extra_rate_label(*extra));
  return labels;
}

std::string_view rate_label(float speed) {
  const Rate* rate = rate_near(speed);
  return rate == nullptr ? std::string_view{} : rate->label;
}

std::string rate_label(float speed, std::optional<SpeedFraction> extra) {
  if (const Rate* rate = rate_near(speed)) return std::string(rate->label);
  return is_extra(speed, extra) ? extra_rate_label(*extra) : std::string{};
}

SpeedFraction rate_fraction(std::string_view label) {
  const auto it = std::ranges::find(kRates, label, &Rate::label);
  return it == kRates.end() ? SpeedFraction{} : it->fraction;
}

SpeedFraction rate_fraction(std::string_view label, std::optional<SpeedFraction> extra) {
  if (std::ranges::find(kRates, label, &Rate::label) == kRates.end() && extra && extra->den > 0 &&
      label == extra_rate_label(*extra)) {
    return *extra;
  }
  return rate_fraction(label);
}

SpeedFraction speed_fraction(float speed) {
  if (const Rate* rate = rate_near(speed)) return rate->fraction;
  return {round_to_i32(double{speed} * 100.0), 100};
}

SpeedFraction speed_fraction(float speed, std::optional<SpeedFraction> extra) {
  if (rate_near(speed) == nullptr && is_extra(speed, extra)) return *extra;
  return speed_fraction(speed);
}

std::span<const std::string_view> ramp_preset_labels() { return kPresetLabels; }

std::string_view ramp_preset_id(std::string_view label) {
  const auto it = std::ranges::find(kPresets, label, &Preset::label);
  return it == kPresets.end() ? std::string_view{} : it->id;
}

}  // namespace tarvane::shell
