// Keeps the Vulkan driver loaded until the process ends. Each engine and each
// export thread makes and destroys its own device; when the last one goes,
// the loader unloads the driver, and the leak checker at exit can no longer
// attribute the driver's own per-thread caches to it (and so cannot apply the
// suppressions for them). Linked into every test executable that makes GPU
// devices again and again.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tarvane/compositor/gpu/gpu_context.hpp"

namespace {

class KeepGpuDriverLoaded : public ::testing::Environment {
 public:
  void SetUp() override {
    auto context = tarvane::compositor::gpu::init();
    if (!context) return;
    for (const char* driver : {"libvulkan_lvp.so", "libvulkan_radeon.so", "libvulkan_intel.so"}) {
      // Only pins a driver the loader has already loaded.
      (void)dlopen(driver, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new KeepGpuDriverLoaded);

}  // namespace
