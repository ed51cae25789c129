#pragma once
// The GPU context one engine or export job uses for its whole life: a headless
// Vulkan 1.3 instance, the chosen physical device, a logical device and one
// graphics-and-compute queue. Contexts share nothing; each is used by one thread
// at a time. Copies are handles to the same device, which lives until the last
// handle (including those held by compositors) is gone.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "tarvane/compositor/compositor_error.hpp"

namespace tarvane::compositor::vk {
class Device;
}

namespace tarvane::compositor::gpu {

enum class AdapterType : std::uint8_t { Discrete, Integrated, Virtual, Cpu, Other };

struct AdapterInfo {
  std::string name;
  AdapterType type = AdapterType::Other;
  std::string driver;  // driver name and version text
};

struct InitOptions {
  // Enables the Khronos validation layer and routes its messages to the
  // context's counter (and to the log). The environment variable
  // TARVANE_GPU_VALIDATION=1 turns it on for gpu::init() as well.
  bool validation = false;
  // Lets the CPU read GPU results in place where device memory is also
  // host-visible and cached (integrated GPUs, CPU devices). Off: every result
  // is copied into a read-back buffer first, as on a discrete GPU.
  bool unified_readback = true;
};

class GpuContext {
 public:
  explicit GpuContext(std::shared_ptr<vk::Device> device);

  [[nodiscard]] const AdapterInfo& adapter() const;
  // The largest texture side the compositor gives the device: 8192 (one
  // bound for every machine), or less when the device offers less.
  [[nodiscard]] std::uint32_t max_texture_dimension_2d() const;
  [[nodiscard]] bool validation_enabled() const;
  // Warnings and errors the validation layer reported so far (0 without it).
  [[nodiscard]] std::uint64_t validation_messages() const;

  // For the compositor's own use.
  [[nodiscard]] const std::shared_ptr<vk::Device>& device() const { return device_; }

 private:
  std::shared_ptr<vk::Device> device_;
};

// Creates a context on the preferred device: discrete, then integrated, then
// virtual, then CPU (lavapipe). Blocks until the device is ready or refused.
// Errors: NoAdapter ("no GPU adapter available"), RequestDevice.
[[nodiscard]] std::expected<GpuContext, CompositorError> init();
[[nodiscard]] std::expected<GpuContext, CompositorError> init(const InitOptions& options);

}  // namespace tarvane::compositor::gpu
