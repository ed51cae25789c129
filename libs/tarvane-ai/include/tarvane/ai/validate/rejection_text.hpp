#pragma once
// Small builders of the texts with which an assistant edit is refused. The model reads
// them verbatim as "rejected: {text}" and should be able to correct its next call, so
// each names what exists.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarvane/ai/wire/clip_records.hpp"
#include "tarvane/ai/wire/wire_enums.hpp"
#include "tarvane/models/effect_catalog.hpp"
#include "tarvane/models/param.hpp"

namespace tarvane::ai::validate {

// Either the value or the sentence that refuses the edit.
template <class T>
using Checked = std::expected<T, std::string>;

// The ids ascending in decimal, the first 32 joined by ", ", then " (and N more)" with
// the number left out when there are more; "none" for an empty list. The listing stays
// short however large the project is.
[[nodiscard]] std::string join_ids(std::vector<std::uint64_t> ids);

// An engine's refusal as the model reads it: each id written as the assistant writes
// it ("ClipId#14" -> "clip 14", "on track TrackId#3" -> "on track 3"; media and markers
// alike), so the model can name them in its next call.
[[nodiscard]] std::string in_assistant_ids(std::string_view engine_text);

// "gaussian_blur, vignette, ..., mirror": the ten effect ids in catalogue order.
[[nodiscard]] std::string effect_ids();

// "effect '{id}' has no parameter '{name}'; parameters: {names of the definition}".
[[nodiscard]] std::string unknown_param_error(std::span<const models::EffectParamDef> params,
                                              std::string_view effect_id, std::string_view name);

// The value of a keyframe or constant edit: a 2-vector from `position` for the
// position property, else a scalar from `value`, narrowed to 32-bit floats. No range
// checks. Refusals: "param 'position' needs the 'position' argument as [x, y]",
// "param '{name}' needs the 'value' argument (a number)".
[[nodiscard]] Checked<models::ParamValue> param_value(wire::WireClipParam param,
                                                      std::optional<double> value,
                                                      std::optional<wire::Point> position);
// Another name of param_value, used by the edit summary's callers.
[[nodiscard]] inline Checked<models::ParamValue> position_value(
    wire::WireClipParam param, std::optional<double> value, std::optional<wire::Point> position) {
  return param_value(param, value, position);
}

}  // namespace tarvane::ai::validate
