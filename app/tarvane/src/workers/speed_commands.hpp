#pragma once
// Builders of the speed-ramp commands, called on the UI thread by the
// inspector's callbacks: they check what the user interface passed and give
// the command to queue for the preview worker, or log and give none.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "workers/preview_command.hpp"

namespace tarvane::workers {

// The preset's ramp for the clip (blanks around the name are ignored); a
// blank name, "none" or "normal" removes the ramp. An unknown preset logs
// "set-speed-curve ignored: unknown preset" and gives none.
[[nodiscard]] std::optional<cmd::SetSpeedCurve> make_set_speed_curve(std::string clip,
                                                                     std::string_view preset);

// One ramp point's new speed, unclamped (the worker clamps). A negative index
// logs "set-speed-curve-point ignored: negative index" and gives none.
[[nodiscard]] std::optional<cmd::SetSpeedCurvePoint> make_set_speed_curve_point(std::string clip,
                                                                                std::int32_t index,
                                                                                float value);

}  // namespace tarvane::workers
