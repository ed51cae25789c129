/*
 * Builds the shared Vulkan device in one pass, then serves memory-type lookups and debug naming
 * from what that pass stored. Device::create makes the instance, hooks up validation messages,
 * ranks the physical devices that pass qualify() and opens a logical device with one queue on the
 * best. Each owned handle goes into the Device as soon as it exists, so an early error return
 * releases what was made so far. The owning members are torn down in reverse order of declaration:
 * logical device, messenger, instance. The debug helpers rest on function pointers that stay null
 * without VK_EXT_debug_utils.
 */
#include "vk/device.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tarvane/support/log.hpp"
#include "vk/check.hpp"
#include "vk/drivers_kept_loaded.hpp"

namespace tarvane::compositor::vk {
namespace {

// The largest texture side the compositor uses, whatever the device offers:
// the same bound on every machine, so a canvas or source that fits on one
// fits on all of them.
constexpr std::uint32_t kDefaultMaxTextureSide = 8192;
constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";

auto& log() {
  static auto logger = support::logger("tarvane_compositor::gpu");
  return logger;
}

// Vulkan calls this on whichever thread made the call that raised the message, so the counter
// behind count_message() has to be atomic. `user` is the raw Device pointer set in create(); it
// holds no reference, which works because the messenger is itself a member of that Device.
VKAPI_ATTR VkBool32 VKAPI_CALL on_debug_message(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                VkDebugUtilsMessageTypeFlagsEXT /*types*/,
                                                const VkDebugUtilsMessengerCallbackDataEXT* data,
                                                void* user) {
  auto* device = static_cast<Device*>(user);
  const char* text = data != nullptr && data->pMessage != nullptr ? data->pMessage : "";
  if ((severity & (VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
                   VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT)) != 0) {
    if (device != nullptr) device->count_message();
    log()->warn("vulkan validation message: {}", text);
  }
  // VK_FALSE lets the Vulkan call that raised the message go on; VK_TRUE would abort it.
  return VK_FALSE;
}

bool has_extension(const std::vector<VkExtensionProperties>& list, const char* name) {
  return std::any_of(list.begin(), list.end(), [&](const VkExtensionProperties& e) {
    return std::strcmp(e.extensionName, name) == 0;
  });
}

bool has_layer(const char* name) {
  std::uint32_t count = 0;
  vkEnumerateInstanceLayerProperties(&count, nullptr);
  std::vector<VkLayerProperties> layers(count);
  vkEnumerateInstanceLayerProperties(&count, layers.data());
  return std::any_of(layers.begin(), layers.end(), [&](const VkLayerProperties& l) {
    return std::strcmp(l.layerName, name) == 0;
  });
}

// Lower is better: discrete, integrated, virtual, CPU, anything else.
int type_rank(VkPhysicalDeviceType type) {
  switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
      return 0;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
      return 1;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
      return 2;
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
      return 3;
    default:
      return 4;
  }
}

gpu::AdapterType adapter_type(VkPhysicalDeviceType type) {
  switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
      return gpu::AdapterType::Discrete;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
      return gpu::AdapterType::Integrated;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
      return gpu::AdapterType::Virtual;
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
      return gpu::AdapterType::Cpu;
    default:
      return gpu::AdapterType::Other;
  }
}

// A qualifying device with what create() needs to compare it with others and open it.
struct Candidate {
  VkPhysicalDevice device = VK_NULL_HANDLE;
  std::uint32_t queue_family = 0;
  int rank = 0;
};

// A device qualifies with Vulkan 1.3, dynamic rendering, synchronization2 and
// a queue family that does graphics and compute.
std::optional<Candidate> qualify(VkPhysicalDevice pd) {
  VkPhysicalDeviceProperties props{};
  vkGetPhysicalDeviceProperties(pd, &props);
  // Comes before the feature query because a device below Vulkan 1.3 isn't bound to fill in
  // VkPhysicalDeviceVulkan13Features.
  if (props.apiVersion < VK_API_VERSION_1_3) return std::nullopt;
  VkPhysicalDeviceVulkan13Features f13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
  VkPhysicalDeviceFeatures2 f2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &f13};
  vkGetPhysicalDeviceFeatures2(pd, &f2);
  if (f13.dynamicRendering == VK_FALSE || f13.synchronization2 == VK_FALSE) return std::nullopt;
  std::uint32_t count = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(pd, &count, nullptr);
  std::vector<VkQueueFamilyProperties> families(count);
  vkGetPhysicalDeviceQueueFamilyProperties(pd, &count, families.data());
  for (std::uint32_t i = 0; i < count; ++i) {
    const VkQueueFlags need = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT;
    // Both bits must be in the same family: with graphics as 1 and compute as 2, a compute-only
    // family gives 2 instead of 3 and is passed over. The first match wins.
    if ((families[i].queueFlags & need) == need && families[i].queueCount > 0) {
      return Candidate{pd, i, type_rank(props.deviceType)};
    }
  }
  return std::nullopt;
}

}  // namespace

std::expected<std::shared_ptr<Device>, CompositorError> Device::create(
    const gpu::InitOptions& options) {
  // Stands before the first Vulkan call, since even listing extensions can make the loader bring
  // in drivers, and those must be missing from the list of objects loaded before.
  DriversKeptLoaded drivers;
  auto dev = std::make_shared<Device>();
  dev->unified_readback_ = options.unified_readback;

  std::uint32_t ext_count = 0;
  vkEnumerateInstanceExtensionProperties(nullptr, &ext_count, nullptr);
  std::vector<VkExtensionProperties> instance_exts(ext_count);
  vkEnumerateInstanceExtensionProperties(nullptr, &ext_count, instance_exts.data());
  const bool debug_utils = has_extension(instance_exts, VK_EXT_DEBUG_UTILS_EXTENSION_NAME);

  std::vector<const char*> extensions;
  if (debug_utils) extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
  std::vector<const char*> layers;
  if (options.validation) {
    if (!has_layer(kValidationLayer)) {
      log()->warn("vulkan validation layer requested but not installed");
    } else {
      layers.push_back(kValidationLayer);
      // Set only when the layer is installed, so validation_enabled() tells what was turned on
      // rather than what was asked for.
      dev->validation_ = true;
    }
  }

  VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
  app.pApplicationName = "tarvane";
  app.pEngineName = "tarvane-compositor";
  app.apiVersion = VK_API_VERSION_1_3;

  VkDebugUtilsMessengerCreateInfoEXT messenger_info{
      VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
  messenger_info.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
                                   VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
  messenger_info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                               VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                               VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
  messenger_info.pfnUserCallback = on_debug_message;
  messenger_info.pUserData = dev.get();

  VkInstanceCreateInfo ici{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
  ici.pApplicationInfo = &app;
  ici.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
  ici.ppEnabledExtensionNames = extensions.data();
  ici.enabledLayerCount = static_cast<std::uint32_t>(layers.size());
  ici.ppEnabledLayerNames = layers.data();
  // Messages of instance creation itself reach the counter too.
  if (dev->validation_ && debug_utils) ici.pNext = &messenger_info;

  VkInstance instance = VK_NULL_HANDLE;
  if (VkResult r = vkCreateInstance(&ici, nullptr, &instance); r != VK_SUCCESS) {
    // No loader, no driver: there is no adapter to offer.
    log()->info("vulkan instance unavailable: {}", result_name(r));
    return std::unexpected(CompositorError::no_adapter());
  }
  // Instance has no move assignment, so the empty one is destroyed in place and a new one built
  // there. From here on, each error return destroys the instance through `dev`.
  std::destroy_at(&dev->instance_);
  std::construct_at(&dev->instance_, instance);

  if (debug_utils) {
    // Extension functions have to be looked up at run time; a failed lookup gives null, which the
    // debug helpers below treat as nothing to do.
    dev->set_name_ = reinterpret_cast<PFN_vkSetDebugUtilsObjectNameEXT>(
        vkGetInstanceProcAddr(instance, "vkSetDebugUtilsObjectNameEXT"));
    dev->begin_label_ = reinterpret_cast<PFN_vkCmdBeginDebugUtilsLabelEXT>(
        vkGetInstanceProcAddr(instance, "vkCmdBeginDebugUtilsLabelEXT"));
    dev->end_label_ = reinterpret_cast<PFN_vkCmdEndDebugUtilsLabelEXT>(
        vkGetInstanceProcAddr(instance, "vkCmdEndDebugUtilsLabelEXT"));
    if (dev->validation_) {
      auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
          vkGetInstanceProcAddr(instance, "vkCreateDebugUtilsMessengerEXT"));
      auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
          vkGetInstanceProcAddr(instance, "vkDestroyDebugUtilsMessengerEXT"));
      VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
      // Failing here isn't fatal: creation goes on without a messenger, and later validation
      // messages just don't reach the counter.
      if (create != nullptr &&
          create(instance, &messenger_info, nullptr, &messenger) == VK_SUCCESS) {
        std::destroy_at(&dev->messenger_);
        std::construct_at(&dev->messenger_, instance, messenger, destroy);
      }
    }
  }

  std::uint32_t pd_count = 0;
  vkEnumeratePhysicalDevices(instance, &pd_count, nullptr);
  std::vector<VkPhysicalDevice> pds(pd_count);
  vkEnumeratePhysicalDevices(instance, &pd_count, pds.data());
  // Runs after the enumeration, so that whatever it loads is covered as well, and before the
  // choice, so that the drivers stay loaded even when no device qualifies.
  drivers.keep();
  std::optional<Candidate> best;
  for (VkPhysicalDevice pd : pds) {
    auto c = qualify(pd);
    // The strict comparison leaves ties to the device listed first: ranks 1, 0, 0 choose the
    // second device.
    if (c && (!best || c->rank < best->rank)) best = c;
  }
  if (!best) return std::unexpected(CompositorError::no_adapter());

  dev->physical_ = best->device;
  dev->queue_family_ = best->queue_family;
  VkPhysicalDeviceProperties props{};
  vkGetPhysicalDeviceProperties(dev->physical_, &props);
  dev->limits_ = props.limits;
  vkGetPhysicalDeviceMemoryProperties(dev->physical_, &dev->memory_);
  dev->adapter_.name = props.deviceName;
  dev->adapter_.type = adapter_type(props.deviceType);
  // The driver's name and version text come through this chained struct, core since Vulkan 1.2 and
  // so present on a device that passed qualify().
  VkPhysicalDeviceDriverProperties driver{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES};
  VkPhysicalDeviceProperties2 props2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &driver};
  vkGetPhysicalDeviceProperties2(dev->physical_, &props2);
  dev->adapter_.driver = fmt::format("{} {}", driver.driverName, driver.driverInfo);
  // A device offering 16384 is held to 8192; one offering 4096 keeps 4096.
  dev->max_texture_side_ = std::min(kDefaultMaxTextureSide, props.limits.maxImageDimension2D);

  const float priority = 1.0F;
  VkDeviceQueueCreateInfo qci{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
  qci.queueFamilyIndex = dev->queue_family_;
  qci.queueCount = 1;
  qci.pQueuePriorities = &priority;
  VkPhysicalDeviceVulkan13Features f13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
  // Just the two features that qualify() checked; asking for one the device lacks would make
  // vkCreateDevice fail.
  f13.dynamicRendering = VK_TRUE;
  f13.synchronization2 = VK_TRUE;
  VkDeviceCreateInfo dci{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
  dci.pNext = &f13;
  dci.queueCreateInfoCount = 1;
  dci.pQueueCreateInfos = &qci;
  VkDevice device = VK_NULL_HANDLE;
  if (VkResult r = vkCreateDevice(dev->physical_, &dci, nullptr, &device); r != VK_SUCCESS) {
    return std::unexpected(CompositorError::request_device(result_name(r)));
  }
  // Must precede set_name() below, which passes device_.get() to Vulkan.
  std::destroy_at(&dev->device_);
  std::construct_at(&dev->device_, device);
  vkGetDeviceQueue(device, dev->queue_family_, 0, &dev->queue_);
  dev->set_name(VK_OBJECT_TYPE_DEVICE, reinterpret_cast<std::uint64_t>(device),
                "tarvane-compositor");
  log()->info("gpu device ready: {} ({})", dev->adapter_.name, dev->adapter_.driver);
  return dev;
}

// Takes the first type that meets both flag sets, else the first with the required ones. With
// type_bits 0b1010, where type 1 has only the required flags and type 3 has both sets, it returns
// 3; if type 3 lacks a preferred flag, it returns 1. With `preferred` 0, the first type that has
// the required flags is returned at once. nullopt means that no permitted type has them.
std::optional<std::uint32_t> Device::memory_type(std::uint32_t type_bits,
                                                 VkMemoryPropertyFlags required,
                                                 VkMemoryPropertyFlags preferred) const {
  std::optional<std::uint32_t> fallback;
  for (std::uint32_t i = 0; i < memory_.memoryTypeCount; ++i) {
    if ((type_bits & (1U << i)) == 0) continue;
    const VkMemoryPropertyFlags flags = memory_.memoryTypes[i].propertyFlags;
    if ((flags & required) != required) continue;
    if ((flags & preferred) == preferred) return i;
    if (!fallback) fallback = i;
  }
  return fallback;
}

void Device::set_name(VkObjectType type, std::uint64_t handle, const char* name) const {
  // Vulkan forbids naming a null handle, so 0 is filtered out here and callers needn't check.
  if (set_name_ == nullptr || handle == 0) return;
  VkDebugUtilsObjectNameInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_OBJECT_NAME_INFO_EXT};
  info.objectType = type;
  info.objectHandle = handle;
  info.pObjectName = name;
  set_name_(device_.get(), &info);
}

// Each label opened here needs a matching end_label() later; Vulkan allows no end without an open
// label.
void Device::begin_label(VkCommandBuffer cmd, const char* label) const {
  if (begin_label_ == nullptr) return;
  VkDebugUtilsLabelEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_LABEL_EXT};
  info.pLabelName = label;
  begin_label_(cmd, &info);
}

void Device::end_label(VkCommandBuffer cmd) const {
  if (end_label_ != nullptr) end_label_(cmd);
}

}  // namespace tarvane::compositor::vk
