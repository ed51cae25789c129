#pragma once
// Value texts of the one-line summaries the assistant shows for applied edits. They
// work on the wire values of the edit, not on the project.

#include <optional>
#include <string>

#include "tarvane/ai/wire/clip_records.hpp"
#include "tarvane/ai/wire/wire_enums.hpp"

namespace tarvane::ai::summary {

// The value of a keyframe or constant edit: position "[0.50, -0.25]" (two decimals);
// scale, opacity and volume as a percentage ("150%", value × 100 in the shortest exact
// form); rotation in degrees ("-90°"). "?" when the argument the property needs is
// absent; the other argument is ignored.
[[nodiscard]] std::string param_value(wire::WireClipParam param, std::optional<double> value,
                                      std::optional<wire::Point> position);

// " (teal)": a blank and the colour's lower-case name in parentheses.
[[nodiscard]] std::string detail_suffix(wire::WireMarkerColor color);

}  // namespace tarvane::ai::summary
