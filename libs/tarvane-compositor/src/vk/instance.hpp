/*
 * Destroys the instance, messenger and logical device when their owners go, skipping null handles,
 * so a default-built owner has nothing to release. All three can be move-constructed but not
 * assigned, so a holder that fills one in later has to destroy and rebuild it in place. Their
 * order matters: messenger and device must go before the instance, so a class with all three
 * declares the Instance first.
 */
#pragma once
// The Vulkan instance and its debug messenger, each owned by a move-only type.

#include <vulkan/vulkan.h>

#include <utility>

namespace tarvane::compositor::vk {

class Instance {
 public:
  Instance() = default;
  explicit Instance(VkInstance instance) : instance_(instance) {}
  ~Instance() {
    if (instance_ != VK_NULL_HANDLE) vkDestroyInstance(instance_, nullptr);
  }
  Instance(Instance&& other) noexcept : instance_(std::exchange(other.instance_, VK_NULL_HANDLE)) {}
  Instance& operator=(Instance&&) = delete;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  [[nodiscard]] VkInstance get() const { return instance_; }

 private:
  VkInstance instance_ = VK_NULL_HANDLE;
};

class DebugMessenger {
 public:
  DebugMessenger() = default;
  DebugMessenger(VkInstance instance, VkDebugUtilsMessengerEXT messenger,
                 PFN_vkDestroyDebugUtilsMessengerEXT destroy)
      : instance_(instance), messenger_(messenger), destroy_(destroy) {}
  ~DebugMessenger() {
    // destroy_ is an extension function looked up at run time, so it can be null. The call needs
    // instance_ to be still alive.
    if (messenger_ != VK_NULL_HANDLE && destroy_ != nullptr) {
      destroy_(instance_, messenger_, nullptr);
    }
  }
  // Only the messenger is cleared in the source, which is enough to keep its destructor from
  // acting.
  DebugMessenger(DebugMessenger&& other) noexcept
      : instance_(other.instance_),
        messenger_(std::exchange(other.messenger_, VK_NULL_HANDLE)),
        destroy_(other.destroy_) {}
  DebugMessenger& operator=(DebugMessenger&&) = delete;
  DebugMessenger(const DebugMessenger&) = delete;
  DebugMessenger& operator=(const DebugMessenger&) = delete;

 private:
  VkInstance instance_ = VK_NULL_HANDLE;
  VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
  PFN_vkDestroyDebugUtilsMessengerEXT destroy_ = nullptr;
};

// Owns the logical device; destroyed after every object created on it.
class LogicalDevice {
 public:
  LogicalDevice() = default;
  explicit LogicalDevice(VkDevice device) : device_(device) {}
  ~LogicalDevice() {
    if (device_ != VK_NULL_HANDLE) {
      // Vulkan forbids destroying a device while work is still running on its queues, so this
      // blocks until they are idle.
      vkDeviceWaitIdle(device_);
      vkDestroyDevice(device_, nullptr);
    }
  }
  LogicalDevice(LogicalDevice&& other) noexcept
      : device_(std::exchange(other.device_, VK_NULL_HANDLE)) {}
  LogicalDevice& operator=(LogicalDevice&&) = delete;
  LogicalDevice(const LogicalDevice&) = delete;
  LogicalDevice& operator=(const LogicalDevice&) = delete;
  [[nodiscard]] VkDevice get() const { return device_; }

 private:
  VkDevice device_ = VK_NULL_HANDLE;
};

}  // namespace tarvane::compositor::vk
