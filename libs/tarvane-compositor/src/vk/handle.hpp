/*
 * Ties each Vulkan handle to the function that destroys it, so that leaving a scope or overwriting
 * an owner frees the object. The destroy function is a template parameter, so an owner stores just
 * the device and the handle, and the aliases at the end fix the function for each object type. A
 * null handle means empty, and moving leaves the source in that state.
 */
#pragma once
// Move-only owners of one Vulkan object each, holding a non-owning reference to
// the device that created it (the device outlives everything it creates).

#include <vulkan/vulkan.h>

#include <utility>

namespace tarvane::compositor::vk {

template <typename T, void (*Destroy)(VkDevice, T, const VkAllocationCallbacks*)>
class DeviceHandle {
 public:
  DeviceHandle() = default;
  DeviceHandle(VkDevice device, T handle) : device_(device), handle_(handle) {}
  ~DeviceHandle() { reset(); }
  // The source keeps its device but gives up its handle, so its destructor does nothing.
  DeviceHandle(DeviceHandle&& other) noexcept
      : device_(other.device_), handle_(std::exchange(other.handle_, VK_NULL_HANDLE)) {}
  DeviceHandle& operator=(DeviceHandle&& other) noexcept {
    if (this != &other) {
      // Frees the object held so far, which would otherwise leak; the check above keeps a
      // self-move from destroying its own handle.
      reset();
      device_ = other.device_;
      handle_ = std::exchange(other.handle_, VK_NULL_HANDLE);
    }
    return *this;
  }
  DeviceHandle(const DeviceHandle&) = delete;
  DeviceHandle& operator=(const DeviceHandle&) = delete;

  [[nodiscard]] T get() const { return handle_; }
  [[nodiscard]] explicit operator bool() const { return handle_ != VK_NULL_HANDLE; }
  void reset() {
    if (handle_ != VK_NULL_HANDLE) {
      Destroy(device_, handle_, nullptr);
      // Nulling the handle makes a second reset(), or the destructor after one, do nothing.
      handle_ = VK_NULL_HANDLE;
    }
  }

 private:
  VkDevice device_ = VK_NULL_HANDLE;
  T handle_ = VK_NULL_HANDLE;
};

using ShaderModule = DeviceHandle<VkShaderModule, vkDestroyShaderModule>;
using DescriptorSetLayout = DeviceHandle<VkDescriptorSetLayout, vkDestroyDescriptorSetLayout>;
using PipelineLayout = DeviceHandle<VkPipelineLayout, vkDestroyPipelineLayout>;
using Pipeline = DeviceHandle<VkPipeline, vkDestroyPipeline>;
using Sampler = DeviceHandle<VkSampler, vkDestroySampler>;
using DescriptorPool = DeviceHandle<VkDescriptorPool, vkDestroyDescriptorPool>;
using CommandPool = DeviceHandle<VkCommandPool, vkDestroyCommandPool>;
using Fence = DeviceHandle<VkFence, vkDestroyFence>;
using ImageView = DeviceHandle<VkImageView, vkDestroyImageView>;
using RawBuffer = DeviceHandle<VkBuffer, vkDestroyBuffer>;
using RawImage = DeviceHandle<VkImage, vkDestroyImage>;
using DeviceMemory = DeviceHandle<VkDeviceMemory, vkFreeMemory>;

}  // namespace tarvane::compositor::vk
