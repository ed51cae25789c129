#pragma once
// Every pipeline, layout and the sampler of a compositor, built once.

#include <cstddef>
#include <expected>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tarvane/compositor/compositor_error.hpp"
#include "vk/device.hpp"
#include "vk/handle.hpp"

namespace tarvane::compositor {

// Colour target format of every render pipeline: RGBA8 unorm (not sRGB).
inline constexpr VkFormat kColorFormat = VK_FORMAT_R8G8B8A8_UNORM;

struct EffectRegistry {
  std::vector<vk::Pipeline> pipelines;  // one per distinct fragment shader
  std::map<std::string, std::vector<std::size_t>, std::less<>> passes;  // id -> pass pipelines
};

struct TransitionPipelines {
  std::vector<vk::Pipeline> pipelines;  // table order
  std::map<std::string, std::size_t, std::less<>> index;
};

struct PipelineSet {
  vk::Sampler sampler;  // "layer_sampler"
  vk::DescriptorSetLayout solid_bind;
  vk::DescriptorSetLayout blit_bind;
  vk::DescriptorSetLayout yuv_bind;
  vk::DescriptorSetLayout rgba_to_yuv_bind;
  vk::DescriptorSetLayout effect_bind;
  vk::PipelineLayout solid_layout;
  vk::PipelineLayout blit_layout;
  vk::PipelineLayout yuv_layout;
  vk::PipelineLayout effect_layout;
  vk::PipelineLayout transition_layout;
  vk::PipelineLayout composite_layout;
  vk::PipelineLayout rgba_to_yuv_layout;
  vk::Pipeline solid_pipeline;
  vk::Pipeline blit_pipeline;
  vk::Pipeline yuv_pipeline;
  vk::Pipeline composite_pipeline;
  vk::Pipeline rgba_to_yuv_pipeline;
  EffectRegistry effects;
  TransitionPipelines transitions;
};

[[nodiscard]] std::expected<PipelineSet, CompositorError> build_pipelines(const vk::Device& device);

}  // namespace tarvane::compositor
