// The time ruler's labelled and minor ticks.

#include "logic/ruler_logic.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>

#include "logic/saturating.hpp"

namespace tarvane::shell {
namespace {

constexpr float kMajorSpacing = 90.0f;
constexpr float kMinorSpacing = 13.0f;

std::uint64_t major_step(std::uint32_t fps, float ppf) {
  if (fps > 1 && ppf >= kMajorSpacing) return 1;
  if (fps > 2) {
    for (const std::uint32_t k : {2u, 3u, 4u, 5u, 6u, 10u, 12u, 15u, 20u, 30u}) {
      if (k < fps && fps % k == 0 && ppf * static_cast<float>(k) >= kMajorSpacing) return k;
    }
  }
  // Up to a day apart: at the widest zoom a day of 24 fps is 130 px long.
  for (const std::uint64_t s : {1u, 2u, 3u, 5u, 10u, 15u, 30u, 60u, 120u, 180u, 300u, 600u, 900u,
                                1800u, 3600u, 7200u, 18000u, 36000u, 86400u}) {
    if (ppf * static_cast<float>(fps) * static_cast<float>(s) >= kMajorSpacing) return fps * s;
  }
  return std::uint64_t{fps} * 604800u;
}

std::uint64_t minor_step(std::uint64_t major, float ppf) {
  for (const std::uint64_t q : {10u, 8u, 6u, 5u, 4u, 3u, 2u}) {
    if (major % q == 0 && ppf * static_cast<float>(major / q) >= kMinorSpacing) return major / q;
  }
  return major;
}

std::string label(std::int64_t frame, std::int64_t fps) {
  const std::int64_t seconds = frame / fps;
  const std::int64_t rest = frame % fps;
  if (rest != 0) return fmt::format("{}f", rest);
  const std::int64_t mm = (seconds / 60) % 60;
  const std::int64_t ss = seconds % 60;
  if (seconds < 3600) return fmt::format("{:02}:{:02}", mm, ss);
  return fmt::format("{}:{:02}:{:02}", seconds / 3600, mm, ss);
}

}  // namespace

std::vector<ui::RulerTick> ruler_ticks(float origin, float width, float pixels_per_frame,
                                       std::int32_t rate_num, std::int32_t rate_den) {
  std::vector<ui::RulerTick> ticks;
  if (!(width > 0.0f) || !(pixels_per_frame > 0.0f) || rate_num < 1 || rate_den < 1) return ticks;
  if (!std::isfinite(origin) || !std::isfinite(width) || !std::isfinite(pixels_per_frame)) {
    return ticks;
  }

  const std::uint32_t fps =
      (static_cast<std::uint32_t>(rate_num) + static_cast<std::uint32_t>(rate_den) - 1u) /
      static_cast<std::uint32_t>(rate_den);
  const auto major = static_cast<std::int64_t>(major_step(fps, pixels_per_frame));
  const auto minor =
      static_cast<std::int64_t>(minor_step(static_cast<std::uint64_t>(major), pixels_per_frame));

  const std::int64_t margin = ceil_to_i64(60.0f / pixels_per_frame);
  const std::int64_t lowest = floor_to_i64(-origin / pixels_per_frame) - margin;
  const std::int64_t last = ceil_to_i64((width - origin) / pixels_per_frame) + margin;
  // Smallest multiple of the minor step not below `lowest`; negative frames
  // give no row, so the walk starts at 0 at the earliest.
  std::int64_t frame = 0;
  if (lowest > 0) frame = (lowest + minor - 1) / minor * minor;

  ticks.reserve(128);
  for (; frame <= last && ticks.size() < kMaxRulerTicks; frame += minor) {
    const float x = std::round(origin + pixels_per_frame * static_cast<float>(frame));
    const bool is_major = frame % major == 0;
    ticks.push_back(ui::RulerTick{
        .label = is_major ? label(frame, fps) : std::string{}, .x = x, .major = is_major});
  }
  return ticks;
}

}  // namespace tarvane::shell
