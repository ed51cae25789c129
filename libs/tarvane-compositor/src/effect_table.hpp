#pragma once
// The fixed effect and transition tables: ids, parameter names (their index is
// the uniform slot) and the fragment shader of each pass.

#include <span>
#include <string_view>

namespace tarvane::compositor {

struct EffectRow {
  std::string_view id;
  std::span<const std::string_view> params;
  std::span<const std::string_view> passes;  // embedded shader names, one per pass
};

struct TransitionRow {
  std::string_view id;
  std::string_view shader;
};

std::span<const EffectRow> effect_table();
std::span<const TransitionRow> transition_table();

}  // namespace tarvane::compositor
