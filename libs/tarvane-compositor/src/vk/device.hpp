#pragma once
// The Vulkan side of a GpuContext: instance, optional validation messenger,
// chosen physical device, logical device and its one graphics-and-compute
// queue. Shared by the context handle and every compositor made from it, so it
// outlives all objects created on it.

#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>

#include "tarvane/compositor/compositor_error.hpp"
#include "tarvane/compositor/gpu/gpu_context.hpp"
#include "vk/instance.hpp"

namespace tarvane::compositor::vk {

class Device {
 public:
  [[nodiscard]] static std::expected<std::shared_ptr<Device>, CompositorError> create(
      const gpu::InitOptions& options);

  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  [[nodiscard]] VkDevice get() const { return device_.get(); }
  [[nodiscard]] VkPhysicalDevice physical() const { return physical_; }
  [[nodiscard]] VkQueue queue() const { return queue_; }
  [[nodiscard]] std::uint32_t queue_family() const { return queue_family_; }
  [[nodiscard]] const VkPhysicalDeviceLimits& limits() const { return limits_; }
  [[nodiscard]] const gpu::AdapterInfo& adapter() const { return adapter_; }
  [[nodiscard]] std::uint32_t max_texture_side() const { return max_texture_side_; }
  [[nodiscard]] bool validation_enabled() const { return validation_; }
  [[nodiscard]] bool unified_readback() const { return unified_readback_; }
  [[nodiscard]] std::uint64_t validation_messages() const { return messages_.load(); }

  // A memory type among `type_bits` with every `required` flag, preferring one
  // that also has the `preferred` flags.
  [[nodiscard]] std::optional<std::uint32_t> memory_type(std::uint32_t type_bits,
                                                         VkMemoryPropertyFlags required,
                                                         VkMemoryPropertyFlags preferred) const;
  [[nodiscard]] VkMemoryPropertyFlags memory_flags(std::uint32_t type) const {
    return memory_.memoryTypes[type].propertyFlags;
  }

  // Debug names and command labels: the names the validation layer and GPU
  // debuggers show. No-ops when VK_EXT_debug_utils is missing.
  void set_name(VkObjectType type, std::uint64_t handle, const char* name) const;
  void begin_label(VkCommandBuffer cmd, const char* label) const;
  void end_label(VkCommandBuffer cmd) const;

  void count_message() { messages_.fetch_add(1); }

 private:
  Instance instance_;
  DebugMessenger messenger_;
  LogicalDevice device_;
  VkPhysicalDevice physical_ = VK_NULL_HANDLE;
  VkQueue queue_ = VK_NULL_HANDLE;
  std::uint32_t queue_family_ = 0;
  VkPhysicalDeviceLimits limits_{};
  VkPhysicalDeviceMemoryProperties memory_{};
  gpu::AdapterInfo adapter_;
  std::uint32_t max_texture_side_ = 0;
  bool validation_ = false;
  bool unified_readback_ = true;
  std::atomic<std::uint64_t> messages_{0};
  PFN_vkSetDebugUtilsObjectNameEXT set_name_ = nullptr;
  PFN_vkCmdBeginDebugUtilsLabelEXT begin_label_ = nullptr;
  PFN_vkCmdEndDebugUtilsLabelEXT end_label_ = nullptr;
};

}  // namespace tarvane::compositor::vk
