#pragma once
// One effect of a clip's effect chain.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>

#include "tarvane/models/effect_catalog.hpp"
#include "tarvane/models/model_error.hpp"
#include "tarvane/models/param.hpp"

namespace tarvane::models {

// Keyframe ticks of the params are clip-local. A parameter without an entry
// has its catalogue default.
struct EffectInstance {
  std::string effect_id;
  std::map<std::string, Param> params;

  // The catalogue entry, or "unknown effect '{}'".
  [[nodiscard]] std::expected<const EffectDef*, ModelError> definition() const;

  // The parameter sampled at a clip-local time, else its catalogue default;
  // none when the effect or the parameter id is not in the catalogue.
  [[nodiscard]] std::optional<float> param_value(std::string_view param_id, double time) const;
  [[nodiscard]] std::optional<float> sample_params(std::string_view param_id, double time) const {
    return param_value(param_id, time);
  }

  [[nodiscard]] std::expected<void, ModelError> set_param_constant(std::uint32_t param, float value);
  [[nodiscard]] std::expected<void, ModelError> set_param_keyframe(std::uint32_t param, std::int64_t offset,
                                                                   Easing easing, float value);
  [[nodiscard]] std::expected<void, ModelError> remove_param_keyframe(std::uint32_t param, std::int64_t offset);
  // Known effect, known parameter ids, valid keyframes, values in range.
  [[nodiscard]] std::expected<void, ModelError> validate() const;

  friend bool operator==(const EffectInstance&, const EffectInstance&) = default;
};

}  // namespace tarvane::models
