// Builders of the speed-ramp commands, on the UI thread.

#include "workers/speed_commands.hpp"

#include <utility>

#include "workers/worker_log.hpp"

namespace tarvane::workers {

namespace {

// The result is a view into `text`, so it must not outlive the caller's characters.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view blanks = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(blanks);
  // For blank text, `substr` would throw if given npos as its start.
  if (first == std::string_view::npos) return {};
  // For " slow " the first kept index is 1 and the last 4, giving length 4.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::optional<cmd::SetSpeedCurve> make_set_speed_curve(std::string clip, std::string_view preset) {
  const std::string_view name = trimmed(preset);
  // An empty `curve` inside a returned command removes the ramp, while an empty return means there
  // is no command to queue.
  std::optional<models::Param> curve;
  if (!name.empty() && name != "none" && name != "normal") {
    curve = models::speed_curve_preset(name);
    if (!curve) {
      wlog()->warn("set-speed-curve ignored: unknown preset preset={}", name);
      return std::nullopt;
    }
  }
  return cmd::SetSpeedCurve{std::move(clip), std::move(curve)};
}

std::optional<cmd::SetSpeedCurvePoint> make_set_speed_curve_point(std::string clip,
                                                                  std::int32_t index, float value) {
  if (index < 0) {
    wlog()->warn("set-speed-curve-point ignored: negative index index={}", index);
    return std::nullopt;
  }
  // A NaN or infinite `value` passes through here; `handle_set_speed_curve_point` refuses it
  // before clamping.
  return cmd::SetSpeedCurvePoint{std::move(clip), static_cast<std::int64_t>(index), value};
}

}  // namespace tarvane::workers
