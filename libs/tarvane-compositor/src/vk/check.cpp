/*
 * Turns the result of a Vulkan call into a std::expected, so that callers can return a readable
 * error early instead of handling raw codes.
 */
#include "vk/check.hpp"

#include <fmt/format.h>

namespace tarvane::compositor::vk {

std::string result_name(VkResult result) {
  switch (result) {
// #name makes the returned text from the same token as the case label, so the two can't drift
// apart.
#define TARVANE_VK_RESULT(name) \
  case name:                    \
    return #name;
    TARVANE_VK_RESULT(VK_SUCCESS)
    TARVANE_VK_RESULT(VK_NOT_READY)
    TARVANE_VK_RESULT(VK_TIMEOUT)
    TARVANE_VK_RESULT(VK_INCOMPLETE)
    TARVANE_VK_RESULT(VK_ERROR_OUT_OF_HOST_MEMORY)
    TARVANE_VK_RESULT(VK_ERROR_OUT_OF_DEVICE_MEMORY)
    TARVANE_VK_RESULT(VK_ERROR_INITIALIZATION_FAILED)
    TARVANE_VK_RESULT(VK_ERROR_DEVICE_LOST)
    TARVANE_VK_RESULT(VK_ERROR_MEMORY_MAP_FAILED)
    TARVANE_VK_RESULT(VK_ERROR_LAYER_NOT_PRESENT)
    TARVANE_VK_RESULT(VK_ERROR_EXTENSION_NOT_PRESENT)
    TARVANE_VK_RESULT(VK_ERROR_FEATURE_NOT_PRESENT)
    TARVANE_VK_RESULT(VK_ERROR_INCOMPATIBLE_DRIVER)
    TARVANE_VK_RESULT(VK_ERROR_TOO_MANY_OBJECTS)
    TARVANE_VK_RESULT(VK_ERROR_FORMAT_NOT_SUPPORTED)
    TARVANE_VK_RESULT(VK_ERROR_FRAGMENTED_POOL)
    TARVANE_VK_RESULT(VK_ERROR_OUT_OF_POOL_MEMORY)
    TARVANE_VK_RESULT(VK_ERROR_UNKNOWN)
#undef TARVANE_VK_RESULT
    default:
      // A code without a case still gives a usable text: value 7 becomes "VkResult 7".
      return fmt::format("VkResult {}", static_cast<int>(result));
  }
}

std::expected<void, CompositorError> check(VkResult result, const char* what) {
  // Non-error statuses other than VK_SUCCESS count as failures too: VK_TIMEOUT with
  // "vkWaitForFences" yields "vkWaitForFences failed (VK_TIMEOUT)".
  if (result == VK_SUCCESS) return {};
  return std::unexpected(
      CompositorError::gpu(fmt::format("{} failed ({})", what, result_name(result))));
}

}  // namespace tarvane::compositor::vk
