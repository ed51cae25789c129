/*
 * Reads, changes and checks the parameter values stored on one effect, against the definition the
 * catalogue holds for its effect_id. Only values that were set are stored, by parameter id; a
 * missing one reads as the definition's default. The setters take an index into the definition's
 * list, turn it into that id, and finish their checks before touching the map, so a refused change
 * leaves it as it was.
 */
#include "tarvane/models/effect_instance.hpp"

#include <fmt/format.h>

#include <cmath>

#include "tarvane/support/float_text.hpp"

namespace tarvane::models {

namespace {
std::unexpected<ModelError> parameter_error(std::string text) {
  return std::unexpected(ModelError::invalid_parameter(std::move(text)));
}

std::expected<const EffectParamDef*, ModelError> param_def(const EffectDef& def, std::uint32_t index) {
  if (index >= def.params.size()) {
    return parameter_error(fmt::format("effect '{}' has no parameter at index {}", def.id, index));
  }
  return &def.params[index];
}

// Both ends of the range are allowed. The finite test refuses NaN and infinities whatever the
// limits are.
std::expected<void, ModelError> check_value(const EffectParamDef& p, float value) {
  if (std::isfinite(value) && value >= p.min && value <= p.max) return {};
  return parameter_error(
      fmt::format("{} = {} out of range [{}, {}]", p.id, support::shortest_decimal(value),
                  support::shortest_decimal(p.min), support::shortest_decimal(p.max)));
}
}  // namespace

std::expected<const EffectDef*, ModelError> EffectInstance::definition() const {
  const EffectDef* def = effect_catalog::find(effect_id);
  if (def == nullptr) return parameter_error(fmt::format("unknown effect '{}'", effect_id));
  return def;
}

// Empty means the effect or the parameter id is unknown; a known parameter that was never set
// gives its default instead.
std::optional<float> EffectInstance::param_value(std::string_view param_id, double time) const {
  const EffectDef* def = effect_catalog::find(effect_id);
  if (def == nullptr) return std::nullopt;
  for (const EffectParamDef& p : def->params) {
    if (p.id != param_id) continue;
    auto it = params.find(std::string(param_id));
    if (it == params.end()) return p.default_value;
    return it->second.sample_scalar(time, p.default_value);
  }
  return std::nullopt;
}

std::expected<void, ModelError> EffectInstance::set_param_constant(std::uint32_t param, float value) {
  auto def = definition();
  if (!def) return std::unexpected(def.error());
  auto p = param_def(**def, param);
  if (!p) return std::unexpected(p.error());
  if (auto ok = check_value(**p, value); !ok) return ok;
  // Replaces whatever was stored, so keyframes on this parameter are dropped.
  params[std::string((*p)->id)] = Param::constant(value);
  return {};
}

std::expected<void, ModelError> EffectInstance::set_param_keyframe(std::uint32_t param, std::int64_t offset,
                                                                   Easing easing, float value) {
  auto def = definition();
  if (!def) return std::unexpected(def.error());
  auto p = param_def(**def, param);
  if (!p) return std::unexpected(p.error());
  if (auto ok = check_value(**p, value); !ok) return ok;
  if (auto ok = easing.validate(); !ok) return ok;
  // An existing parameter is kept and gains the key; one not stored yet starts from its default
  // before the key goes in.
  auto [it, inserted] = params.try_emplace(std::string((*p)->id), Param::constant((*p)->default_value));
  it->second.upsert_keyframe(offset, easing, value);
  return {};
}

std::expected<void, ModelError> EffectInstance::remove_param_keyframe(std::uint32_t param, std::int64_t offset) {
  auto def = definition();
  if (!def) return std::unexpected(def.error());
  auto p = param_def(**def, param);
  if (!p) return std::unexpected(p.error());
  auto it = params.find(std::string((*p)->id));
  // A parameter never stored and one without a key at this tick end in the same error.
  if (it != params.end() && it->second.remove_keyframe(offset)) return {};
  return parameter_error(fmt::format("no keyframe at tick {} on {}.{}", offset, effect_id, (*p)->id));
}

// Walks the stored values rather than the definition's list, so parameters left at their default
// need no entry. Stops at the first problem.
std::expected<void, ModelError> EffectInstance::validate() const {
  auto def = definition();
  if (!def) return std::unexpected(def.error());
  for (const auto& [key, param] : params) {
    const EffectParamDef* pd = nullptr;
    for (const EffectParamDef& p : (*def)->params) {
      if (p.id == key) pd = &p;
    }
    // A stored id the definition lacks is an error here, while param_value never looks at such an
    // entry.
    if (pd == nullptr) return parameter_error(fmt::format("effect '{}' has no parameter '{}'", effect_id, key));
    if (auto ok = param.validate_keyframes(); !ok) return ok;
    if (auto ok = param.check_range(*pd); !ok) return ok;
  }
  return {};
}

}  // namespace tarvane::models
