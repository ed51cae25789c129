#pragma once
// The clip properties the inspector's keyframe buttons name.

#include <optional>
#include <string_view>

#include "tarvane/models/clip_param.hpp"
#include "tarvane/models/param.hpp"

namespace tarvane::shell {

struct NamedParam {
  models::ClipParam param;
  models::ParamValue value;
};

// "position" and "anchor" take the vector (x, y); "scale", "rotation",
// "opacity" and "volume" the scalar x. The match is exact and case-sensitive:
// every other name (the empty one, "Position", "anchor_point", effect
// parameters) gives none.
[[nodiscard]] std::optional<NamedParam> clip_param_from_name(std::string_view name, float x,
                                                             float y);

}  // namespace tarvane::shell
