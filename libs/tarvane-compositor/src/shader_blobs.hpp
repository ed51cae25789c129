#pragma once
// SPIR-V of every shader under shaders/, embedded at build time.

#include <cstdint>
#include <span>
#include <string_view>

namespace tarvane::compositor {

// The words of the shader compiled from shaders/<name> ("blit.vert",
// "effects/vignette.frag"); empty when there is none.
std::span<const std::uint32_t> shader_spirv(std::string_view name);

}  // namespace tarvane::compositor
