/*
 * Turns embedded SPIR-V into the Vulkan objects the compositor draws with: descriptor set layouts,
 * pipeline layouts, graphics pipelines, one compute pipeline and a sampler. build_pipelines is the
 * entry point and fills a PipelineSet in dependency order, since a pipeline needs its layout and a
 * pipeline layout needs its set layout. The helpers that create an object share one pattern: fill
 * a create info, call Vulkan through vk::check, return the error on failure, otherwise label the
 * handle and wrap it together with the device. Effects and transitions are table driven, and their
 * pipelines are reached through an id that maps to indices into a vector.
 */
#include "pipelines.hpp"

#include <fmt/format.h>

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "effect_table.hpp"
#include "shader_blobs.hpp"
#include "tarvane/support/try.hpp"
#include "vk/check.hpp"

namespace tarvane::compositor {
namespace {

using Error = CompositorError;

// Debug names are attached to a 64-bit handle value plus an object type, so one template serves
// the different handle types used here. The type argument must agree with the handle, because the
// cast erases that information.
template <typename T>
void name(const vk::Device& device, VkObjectType type, T handle, const char* label) {
  device.set_name(type, reinterpret_cast<std::uint64_t>(handle), label);
}

// Looks the shader up by its full embedded name, stage suffix included. An unknown name shows up
// as an empty span and becomes an error before Vulkan is called, as a module with no code is
// invalid.
std::expected<vk::ShaderModule, Error> make_module(const vk::Device& device,
                                                   std::string_view shader, const char* label) {
  const std::span<const std::uint32_t> words = shader_spirv(shader);
  if (words.empty()) {
    return std::unexpected(Error::gpu(fmt::format("shader {} is not embedded", shader)));
  }
  VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
  // codeSize is in bytes although pCode points at 32-bit words, so 100 words give 400.
  info.codeSize = words.size() * sizeof(std::uint32_t);
  info.pCode = words.data();
  VkShaderModule module = VK_NULL_HANDLE;
  if (auto r = vk::check(vkCreateShaderModule(device.get(), &info, nullptr, &module),
                         "vkCreateShaderModule");
      !r) {
    return std::unexpected(r.error());
  }
  name(device, VK_OBJECT_TYPE_SHADER_MODULE, module, label);
  return vk::ShaderModule(device.get(), module);
}

// One descriptor of a set. It carries no binding number: its position in the array passed to
// make_set_layout is the number.
struct BindingSpec {
  VkDescriptorType type;
  VkShaderStageFlags stages;
};

// Numbers the bindings 0, 1, 2 and so on in the order of specs, so reordering a list renumbers
// what the shaders see. For the blit list this gives texture 0, sampler 1 and uniform buffer 2.
std::expected<vk::DescriptorSetLayout, Error> make_set_layout(const vk::Device& device,
                                                              std::span<const BindingSpec> specs,
                                                              const char* label) {
  std::vector<VkDescriptorSetLayoutBinding> bindings;
  for (std::uint32_t i = 0; i < specs.size(); ++i) {
    // One descriptor per binding, no arrays, and no immutable samplers, so a sampler has to be
    // written into the set like the other resources.
    bindings.push_back({i, specs[i].type, 1, specs[i].stages, nullptr});
  }
  VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
  info.bindingCount = static_cast<std::uint32_t>(bindings.size());
  info.pBindings = bindings.data();
  VkDescriptorSetLayout layout = VK_NULL_HANDLE;
  if (auto r = vk::check(vkCreateDescriptorSetLayout(device.get(), &info, nullptr, &layout),
                         "vkCreateDescriptorSetLayout");
      !r) {
    return std::unexpected(r.error());
  }
  name(device, VK_OBJECT_TYPE_DESCRIPTOR_SET_LAYOUT, layout, label);
  return vk::DescriptorSetLayout(device.get(), layout);
}

// The layout holds exactly one set, reached as set 0, and no push constant ranges, so shader
// parameters have to come through descriptors.
std::expected<vk::PipelineLayout, Error> make_pipeline_layout(
    const vk::Device& device, const vk::DescriptorSetLayout& set_layout, const char* label) {
  // The create info stores a pointer to the handle, so it needs a named local that lives until the
  // create call.
  const VkDescriptorSetLayout set = set_layout.get();
  VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
  info.setLayoutCount = 1;
  info.pSetLayouts = &set;
  VkPipelineLayout layout = VK_NULL_HANDLE;
  if (auto r = vk::check(vkCreatePipelineLayout(device.get(), &info, nullptr, &layout),
                         "vkCreatePipelineLayout");
      !r) {
    return std::unexpected(r.error());
  }
  name(device, VK_OBJECT_TYPE_PIPELINE_LAYOUT, layout, label);
  return vk::PipelineLayout(device.get(), layout);
}

// How a fragment combines with what the target already holds. The choice depends on whether the
// fragment shader outputs colour already multiplied by its alpha.
enum class Blend : std::uint8_t {
  StraightOver,  // colour = src × src.a + dst × (1 − src.a); alpha = src.a + dst.a × (1 − src.a)
  PremultipliedOver,  // colour = src + dst × (1 − src.a); alpha likewise
  Replace,            // no blending
};

// Builds a graphics pipeline for one single-sampled colour target without depth or stencil. The
// caller chooses the layout, shaders and blending; the rest is fixed, so pipelines made here can
// draw into the same kind of target.
std::expected<vk::Pipeline, Error> make_render_pipeline(const vk::Device& device,
                                                        const vk::PipelineLayout& layout,
                                                        const vk::ShaderModule& vert,
                                                        const vk::ShaderModule& frag, Blend blend,
                                                        const char* label) {
  std::array<VkPipelineShaderStageCreateInfo, 2> stages{};
  stages[0] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
               nullptr,
               0,
               VK_SHADER_STAGE_VERTEX_BIT,
               vert.get(),
               "main",
               nullptr};
  stages[1] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
               nullptr,
               0,
               VK_SHADER_STAGE_FRAGMENT_BIT,
               frag.get(),
               "main",
               nullptr};

  // Left empty on purpose: no vertex buffers or attributes are declared, so the vertex shader has
  // to produce its positions by itself, for example from the vertex index.
  VkPipelineVertexInputStateCreateInfo vertex_input{
      VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
  VkPipelineInputAssemblyStateCreateInfo assembly{
      VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
  assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
  // Only the counts are given. The rectangles themselves are dynamic state, which is why their
  // pointers may stay null.
  VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
  viewport.viewportCount = 1;
  viewport.scissorCount = 1;
  VkPipelineRasterizationStateCreateInfo raster{
      VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
  raster.polygonMode = VK_POLYGON_MODE_FILL;
  // With culling off a quad is drawn whichever way its triangles wind, so a placement that mirrors
  // or turns it cannot make it vanish.
  raster.cullMode = VK_CULL_MODE_NONE;
  raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
  raster.lineWidth = 1.0F;
  VkPipelineMultisampleStateCreateInfo multisample{
      VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
  multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;

  // Zero initialisation leaves blending disabled, which is what Replace relies on. The write mask
  // must still be set in that case, since a mask of 0 would write no channel.
  VkPipelineColorBlendAttachmentState attachment{};
  attachment.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
                              VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
  // Both blending modes use the same alpha equation and differ only in the source colour factor.
  // StraightOver with colour 1.0 and alpha 0.5 on a transparent black target stores colour 0.5 and
  // alpha 0.5, so the target then holds premultiplied colour.
  if (blend != Blend::Replace) {
    attachment.blendEnable = VK_TRUE;
    attachment.srcColorBlendFactor =
        blend == Blend::StraightOver ? VK_BLEND_FACTOR_SRC_ALPHA : VK_BLEND_FACTOR_ONE;
    attachment.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    attachment.colorBlendOp = VK_BLEND_OP_ADD;
    attachment.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
    attachment.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    attachment.alphaBlendOp = VK_BLEND_OP_ADD;
  }
  VkPipelineColorBlendStateCreateInfo blend_state{
      VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
  blend_state.attachmentCount = 1;
  blend_state.pAttachments = &attachment;

  // Viewport and scissor have to be set in the command buffer before drawing. In return the
  // pipelines do not depend on the canvas size and need no rebuild when it changes.
  const std::array<VkDynamicState, 2> dynamic{VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
  VkPipelineDynamicStateCreateInfo dynamic_state{
      VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
  dynamic_state.dynamicStateCount = static_cast<std::uint32_t>(dynamic.size());
  dynamic_state.pDynamicStates = dynamic.data();

  const VkFormat format = kColorFormat;
  // The pipeline is made for dynamic rendering: no render pass is given, and this chained struct
  // states the attachment format instead. The view rendered into must have kColorFormat too.
  VkPipelineRenderingCreateInfo rendering{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
  rendering.colorAttachmentCount = 1;
  rendering.pColorAttachmentFormats = &format;

  VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
  info.pNext = &rendering;
  info.stageCount = static_cast<std::uint32_t>(stages.size());
  info.pStages = stages.data();
  info.pVertexInputState = &vertex_input;
  info.pInputAssemblyState = &assembly;
  info.pViewportState = &viewport;
  info.pRasterizationState = &raster;
  info.pMultisampleState = &multisample;
  info.pColorBlendState = &blend_state;
  info.pDynamicState = &dynamic_state;
  info.layout = layout.get();
  // The create info points at the locals above, so they all have to stay in scope until this call
  // returns. No pipeline cache is used.
  VkPipeline pipeline = VK_NULL_HANDLE;
  if (auto r = vk::check(
          vkCreateGraphicsPipelines(device.get(), VK_NULL_HANDLE, 1, &info, nullptr, &pipeline),
          "vkCreateGraphicsPipelines");
      !r) {
    return std::unexpected(r.error());
  }
  name(device, VK_OBJECT_TYPE_PIPELINE, pipeline, label);
  return vk::Pipeline(device.get(), pipeline);
}

// Pairs the vertex and fragment shaders that share a base name: "blit" loads "blit.vert" and
// "blit.frag". Vulkan needs the modules only while the pipeline is being created, so both can be
// locals here.
std::expected<vk::Pipeline, Error> make_placed_pipeline(const vk::Device& device,
                                                        const vk::PipelineLayout& layout,
                                                        std::string_view shader, Blend blend,
                                                        const char* label) {
  // The label parameter is a C string and a string_view need not end in a null character, hence
  // the copy. Both modules get this same label.
  const std::string module_label(shader);
  auto vert = make_module(device, fmt::format("{}.vert", shader), module_label.c_str());
  if (!vert) return std::unexpected(vert.error());
  auto frag = make_module(device, fmt::format("{}.frag", shader), module_label.c_str());
  if (!frag) return std::unexpected(frag.error());
  return make_render_pipeline(device, layout, *vert, *frag, blend, label);
}

// Linear filtering blends neighbouring texels when a layer is scaled or turned. Clamping repeats
// the edge texel for coordinates outside 0 to 1, so the opposite side of a picture does not bleed
// in at its border.
std::expected<vk::Sampler, Error> make_sampler(const vk::Device& device) {
  VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
  info.magFilter = VK_FILTER_LINEAR;
  info.minFilter = VK_FILTER_LINEAR;
  // Nearest picks a single mip level instead of blending two. The wide LOD range below leaves the
  // limit to the number of levels in the image view.
  info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
  info.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  info.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  info.minLod = 0.0F;
  info.maxLod = 32.0F;
  info.maxAnisotropy = 1.0F;
  VkSampler sampler = VK_NULL_HANDLE;
  if (auto r =
          vk::check(vkCreateSampler(device.get(), &info, nullptr, &sampler), "vkCreateSampler");
      !r) {
    return std::unexpected(r.error());
  }
  name(device, VK_OBJECT_TYPE_SAMPLER, sampler, "layer_sampler");
  return vk::Sampler(device.get(), sampler);
}

// Same steps as for the graphics pipelines, but a compute pipeline needs only one stage and a
// layout. The module is again needed only until the create call returns.
std::expected<vk::Pipeline, Error> make_compute_pipeline(const vk::Device& device,
                                                         const vk::PipelineLayout& layout) {
  auto module = make_module(device, "rgba_to_yuv.comp", "rgba_to_yuv");
  if (!module) return std::unexpected(module.error());
  VkComputePipelineCreateInfo info{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
  info.stage = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
                nullptr,
                0,
                VK_SHADER_STAGE_COMPUTE_BIT,
                module->get(),
                "main",
                nullptr};
  info.layout = layout.get();
  VkPipeline pipeline = VK_NULL_HANDLE;
  if (auto r = vk::check(
          vkCreateComputePipelines(device.get(), VK_NULL_HANDLE, 1, &info, nullptr, &pipeline),
          "vkCreateComputePipelines");
      !r) {
    return std::unexpected(r.error());
  }
  name(device, VK_OBJECT_TYPE_PIPELINE, pipeline, "rgba_to_yuv_pipeline");
  return vk::Pipeline(device.get(), pipeline);
}

// Passes that share a fragment shader share one pipeline.
std::expected<EffectRegistry, Error> build_registry(const vk::Device& device,
                                                    const vk::PipelineLayout& layout,
                                                    const vk::ShaderModule& vert) {
  EffectRegistry registry;
  // Maps a shader name to its index in registry.pipelines. The keys are views used only during
  // this function, whereas the ids kept in the registry are copied into strings.
  std::map<std::string_view, std::size_t> built;
  for (const EffectRow& row : effect_table()) {
    // Pass order is kept and repeats are allowed. If the first effect lists shaders A, B, A, two
    // pipelines are built and its passes become 0, 1, 0; a later effect using only B gets 1 and
    // builds nothing.
    std::vector<std::size_t> passes;
    for (std::string_view shader : row.passes) {
      auto it = built.find(shader);
      if (it == built.end()) {
        auto frag = make_module(device, shader, "effect_pass");
        if (!frag) return std::unexpected(frag.error());
        auto pipeline =
            make_render_pipeline(device, layout, vert, *frag, Blend::Replace, "effect_pipeline");
        if (!pipeline) return std::unexpected(pipeline.error());
        registry.pipelines.push_back(std::move(*pipeline));
        // Indices stay valid when the vector grows, where pointers or references to its elements
        // would not.
        it = built.emplace(shader, registry.pipelines.size() - 1).first;
      }
      passes.push_back(it->second);
    }
    // emplace does not overwrite, so if an id occurred twice in the table the first row would win.
    registry.passes.emplace(std::string(row.id), std::move(passes));
  }
  return registry;
}

// Unlike the effects, each row gets its own pipeline, even when two rows name the same shader, so
// a pipeline's position equals its row's position in the table.
std::expected<TransitionPipelines, Error> build_transitions(const vk::Device& device,
                                                            const vk::PipelineLayout& layout,
                                                            const vk::ShaderModule& vert) {
  TransitionPipelines out;
  for (const TransitionRow& row : transition_table()) {
    auto frag = make_module(device, row.shader, "transition_pass");
    if (!frag) return std::unexpected(frag.error());
    auto pipeline =
        make_render_pipeline(device, layout, vert, *frag, Blend::Replace, "transition_pipeline");
    if (!pipeline) return std::unexpected(pipeline.error());
    out.pipelines.push_back(std::move(*pipeline));
    // The index of the pipeline just pushed. For a repeated id the first index is kept, though the
    // later pipeline still takes its slot.
    out.index.emplace(std::string(row.id), out.pipelines.size() - 1);
  }
  return out;
}

}  // namespace

// Creates everything up front from one device. The set is returned only when complete; on an error
// the caller gets no partial set.
std::expected<PipelineSet, CompositorError> build_pipelines(const vk::Device& device) {
  constexpr VkShaderStageFlags kFrag = VK_SHADER_STAGE_FRAGMENT_BIT;
  constexpr VkShaderStageFlags kVertFrag =
      VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
  constexpr VkShaderStageFlags kComp = VK_SHADER_STAGE_COMPUTE_BIT;
  constexpr auto kTex = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
  constexpr auto kSamp = VK_DESCRIPTOR_TYPE_SAMPLER;
  constexpr auto kUbo = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
  constexpr auto kSsbo = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;

  PipelineSet set;
  // These lists are the contract with the shaders: order gives the binding number and the flags
  // say which stages may read it. The uniform buffer comes last in each, so its binding differs: 0
  // for solid, 2 for blit, 3 for effect, 4 for yuv and to_yuv.
  const std::array<BindingSpec, 1> solid{{{kUbo, kVertFrag}}};
  const std::array<BindingSpec, 3> blit{{{kTex, kFrag}, {kSamp, kFrag}, {kUbo, kVertFrag}}};
  const std::array<BindingSpec, 5> yuv{
      {{kTex, kFrag}, {kTex, kFrag}, {kTex, kFrag}, {kSamp, kFrag}, {kUbo, kVertFrag}}};
  // One sampled image in and three storage buffers, with no sampler, so the compute shader has to
  // fetch texels by integer position.
  const std::array<BindingSpec, 5> to_yuv{
      {{kTex, kComp}, {kSsbo, kComp}, {kSsbo, kComp}, {kSsbo, kComp}, {kUbo, kComp}}};
  // Two textures, because transitions use this same set layout. The uniform buffer is visible to
  // the fragment stage only, so the shared vertex shader cannot read it.
  const std::array<BindingSpec, 4> effect{
      {{kTex, kFrag}, {kTex, kFrag}, {kSamp, kFrag}, {kUbo, kFrag}}};
  set.solid_bind = TARVANE_TRY(make_set_layout(device, solid, "solid_bind"));
  set.blit_bind = TARVANE_TRY(make_set_layout(device, blit, "blit_bind"));
  set.yuv_bind = TARVANE_TRY(make_set_layout(device, yuv, "yuv_bind"));
  set.rgba_to_yuv_bind = TARVANE_TRY(make_set_layout(device, to_yuv, "rgba_to_yuv_bind"));

  set.solid_layout = TARVANE_TRY(make_pipeline_layout(device, set.solid_bind, "solid_layout"));
  set.blit_layout = TARVANE_TRY(make_pipeline_layout(device, set.blit_bind, "blit_layout"));
  set.yuv_layout = TARVANE_TRY(make_pipeline_layout(device, set.yuv_bind, "yuv_layout"));
  set.solid_pipeline = TARVANE_TRY(make_placed_pipeline(device, set.solid_layout, "solid",
                                                        Blend::StraightOver, "solid_pipeline"));
  set.blit_pipeline = TARVANE_TRY(
      make_placed_pipeline(device, set.blit_layout, "blit", Blend::StraightOver, "blit_pipeline"));
  set.yuv_pipeline = TARVANE_TRY(make_placed_pipeline(device, set.yuv_layout, "yuv_blit",
                                                      Blend::StraightOver, "yuv_pipeline"));

  set.effect_bind = TARVANE_TRY(make_set_layout(device, effect, "effect_bind"));
  set.effect_layout = TARVANE_TRY(make_pipeline_layout(device, set.effect_bind, "effect_layout"));
  // One vertex module serves every effect and transition pipeline, so it has to live until
  // build_transitions has returned.
  vk::ShaderModule effect_vert;
  effect_vert = TARVANE_TRY(make_module(device, "effect.vert", "effect_header"));
  set.effects = TARVANE_TRY(build_registry(device, set.effect_layout, effect_vert));
  // Built from the same set layout as effect_layout, so descriptor sets made for effect_bind fit
  // both.
  set.transition_layout =
      TARVANE_TRY(make_pipeline_layout(device, set.effect_bind, "transition_layout"));
  set.transitions = TARVANE_TRY(build_transitions(device, set.transition_layout, effect_vert));

  // Takes the blit bindings but blends as premultiplied. A target filled by StraightOver passes
  // already holds colour times alpha; multiplying again would turn a stored 0.5 at alpha 0.5 into
  // 0.25.
  set.composite_layout =
      TARVANE_TRY(make_pipeline_layout(device, set.blit_bind, "composite_layout"));
  set.composite_pipeline = TARVANE_TRY(make_placed_pipeline(
      device, set.composite_layout, "composite", Blend::PremultipliedOver, "composite_pipeline"));

  set.rgba_to_yuv_layout =
      TARVANE_TRY(make_pipeline_layout(device, set.rgba_to_yuv_bind, "rgba_to_yuv_layout"));
  set.rgba_to_yuv_pipeline = TARVANE_TRY(make_compute_pipeline(device, set.rgba_to_yuv_layout));
  set.sampler = TARVANE_TRY(make_sampler(device));
  return set;
}

}  // namespace tarvane::compositor
