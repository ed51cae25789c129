#pragma once
// The fixed effect and transition tables: ids, parameter names (their index is
// the uniform slot) and the fragment shader of each pass.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace tarvane::compositor {

struct EffectRow {
  std::string_view id;
  std::span<const std::string_view> params;
  std::span<const std::string_view> passes;  // embedded shader names, one per pass
  // How many of the passes, from the first, the parameters need; every pass
  // when not set.
  std::size_t (*passes_needed)(const std::array<float, 8>& params) = nullptr;
};

struct TransitionRow {
  std::string_view id;
  std::string_view shader;
};

std::span<const EffectRow> effect_table();
std::span<const TransitionRow> transition_table();

// The number of leading passes of `effect_id` that run for these parameters:
// every pass of an effect that does not limit them, none for an unknown id.
[[nodiscard]] std::size_t passes_needed(std::string_view effect_id, const std::array<float, 8>& params);

}  // namespace tarvane::compositor
