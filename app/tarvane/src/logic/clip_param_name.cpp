// The names of the clip properties the inspector's keyframe buttons animate.

#include "logic/clip_param_name.hpp"

namespace tarvane::shell {

std::optional<NamedParam> clip_param_from_name(std::string_view name, float x, float y) {
  using models::ClipParam;
  using models::ParamValue;
  if (name == "position") return NamedParam{ClipParam::position(), ParamValue::vec2(x, y)};
  if (name == "anchor") return NamedParam{ClipParam::anchor_point(), ParamValue::vec2(x, y)};
  if (name == "scale") return NamedParam{ClipParam::scale(), ParamValue::scalar(x)};
  if (name == "rotation") return NamedParam{ClipParam::rotation(), ParamValue::scalar(x)};
  if (name == "opacity") return NamedParam{ClipParam::opacity(), ParamValue::scalar(x)};
  if (name == "volume") return NamedParam{ClipParam::volume(), ParamValue::scalar(x)};
  return std::nullopt;
}

}  // namespace tarvane::shell
