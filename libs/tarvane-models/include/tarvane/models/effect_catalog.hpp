#pragma once
// The effects and transitions compiled into the program.

#include <cstdint>
#include <span>
#include <string_view>

namespace tarvane::models {

struct EffectParamDef {
  std::string_view id;    // key in EffectInstance::params
  std::string_view name;  // display name
  float default_value;
  float min;
  float max;
};

struct EffectDef {
  std::string_view id;
  std::string_view name;
  std::span<const EffectParamDef> params;  // a parameter index is a position here
};

struct TransitionDef {
  std::string_view id;
  std::string_view name;
};

namespace effect_catalog {
// The ten effects in catalogue order.
[[nodiscard]] std::span<const EffectDef> all();
// Exactly that id (case-sensitive, whole text), or nullptr.
[[nodiscard]] const EffectDef* find(std::string_view id);
}  // namespace effect_catalog

namespace transition_catalog {
// The eight transitions in catalogue order.
[[nodiscard]] std::span<const TransitionDef> all();
[[nodiscard]] const TransitionDef* find(std::string_view id);
}  // namespace transition_catalog

// Duration in ticks of every new transition.
inline constexpr std::int64_t kNewTransitionTicks = 24;

}  // namespace tarvane::models
