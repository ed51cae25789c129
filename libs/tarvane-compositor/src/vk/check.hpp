#pragma once

#include <vulkan/vulkan.h>

#include <expected>
#include <string>

#include "tarvane/compositor/compositor_error.hpp"

namespace tarvane::compositor::vk {

// The enumerant's name ("VK_ERROR_OUT_OF_DEVICE_MEMORY").
std::string result_name(VkResult result);

// Success, or a Gpu error naming the call and the result.
[[nodiscard]] std::expected<void, CompositorError> check(VkResult result, const char* what);

}  // namespace tarvane::compositor::vk
