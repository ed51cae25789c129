/*
 * Opens a GPU device and wraps it in a context that shares ownership of it and forwards its
 * queries to it. The init() without arguments takes its options from the environment, then goes
 * through the other one.
 */
#include "tarvane/compositor/gpu/gpu_context.hpp"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "vk/device.hpp"

namespace tarvane::compositor::gpu {

GpuContext::GpuContext(std::shared_ptr<vk::Device> device) : device_(std::move(device)) {}

const AdapterInfo& GpuContext::adapter() const { return device_->adapter(); }

std::uint32_t GpuContext::max_texture_dimension_2d() const { return device_->max_texture_side(); }

bool GpuContext::validation_enabled() const { return device_->validation_enabled(); }

std::uint64_t GpuContext::validation_messages() const { return device_->validation_messages(); }

std::expected<GpuContext, CompositorError> init() {
  const char* env = std::getenv("TARVANE_GPU_VALIDATION");
  InitOptions options;
  // Only the exact value "1" turns validation on; "true" does not. The null test must come first,
  // since a string_view can't be built from a null pointer.
  options.validation = env != nullptr && std::string_view(env) == "1";
  return init(options);
}

std::expected<GpuContext, CompositorError> init(const InitOptions& options) {
  auto device = vk::Device::create(options);
  if (!device) return std::unexpected(device.error());
  return GpuContext(std::move(*device));
}

}  // namespace tarvane::compositor::gpu
